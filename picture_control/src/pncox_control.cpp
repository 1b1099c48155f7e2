// PNCox: PosY stores the number, fits the image box and hands it the list's picture, in that
// order, so that a wrong number fails with the box already fitted and the old picture kept.
#include "pncox_control.h"

#include <QPaintEvent>
#include <QPainter>

#include "embedded_pictures.h"
#include "runtime/text.h"

namespace signpix {

namespace {

constexpr double kDefaultWidth = 4800, kDefaultHeight = 3600;  // twips
constexpr int64_t kBackColor = forms::rgb(239, 242, 243);

class Surface : public QWidget {
public:
    explicit Surface(const forms::Control* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), forms::colorFromNumber(owner_->backColor()));
    }

private:
    const forms::Control* owner_;
};

}  // namespace

PNCox::PNCox(forms::Container* parent, std::string name, int index)
    : forms::Control(parent, std::move(name), index), ImageList1(embeddedPictureStore()) {
    backColor_ = kBackColor;
    left_ = 0;
    top_ = 0;
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    auto* w = new Surface(this);
    surface_ = w;
    // Without a container, showing the surface would open it as a window of its own; it is
    // shown when it is placed (Control::setContainer shows what is visible).
    const bool shown = visible_;
    if (!parent) visible_ = false;
    attach(w);
    visible_ = shown;
    // The control takes its pointer events itself: they never reach the window behind it.
    forms::installMouseEvents(w, this);

    Image1 = std::make_unique<forms::Image>(this, "Image1");
    Image1->setStretch(true);
    Image1->move(0, 0, forms::toTwips(static_cast<int>(ImageList1.settings().imageWidth)),
                 forms::toTwips(static_cast<int>(ImageList1.settings().imageHeight)));

    addProperty(
        "PosY", kDispPosY, [this](std::vector<ole::Variant>&) { return ole::Variant(get_PosY()); },
        [this](std::vector<ole::Variant>& a) { put_PosY(a.back().toInt16()); });
}

PNCox::~PNCox() {
    Image1.reset();
    // The surface goes with the control, placed or not: left on a window it would paint for a
    // control that is gone. The window may have deleted it first (QPointer tells).
    delete surface_.data();
}

void PNCox::put_PosY(int16_t n) {
    if (n == 0) {
        Image1->clearPicture();
        return;
    }
    PosY = n;
    FitImageToControl();
    Image1->setPicture(ImageList1.picture(n));
}

void PNCox::FitImageToControl() {
    // The surface's own size is the inner size: the control draws no border.
    Image1->move(0, 0, forms::toTwips(widget()->width()), forms::toTwips(widget()->height()));
}

void* PNCox::queryInterface(std::string_view iid) {
    if (rt::equalsNoCase(iid, forms::kControlInterfaceId)) return static_cast<forms::Control*>(this);
    if (rt::equalsNoCase(iid, kInterfaceId)) return static_cast<_PNCox*>(this);
    return nullptr;
}

std::unique_ptr<forms::Control> PNCox::cloneAs(int newIndex) const {
    auto c = std::make_unique<PNCox>(parent_, name_, newIndex);
    copyDesignTo(*c);
    return c;
}

void PNCox::applyLook() {
    if (widget_) widget_->update();
}

}  // namespace signpix
