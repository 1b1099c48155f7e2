// The picture control PNCox: a surface in the control's own background colour, the image box
// Image1 in its top-left corner and the image list ImageList1 with the 207 pictures. Writing a
// number to PosY shows that picture stretched over the whole control.
#pragma once

#include <QPointer>
#include <memory>

#include "forms/controls.h"
#include "image_list.h"
#include "signpix/pncox.h"

namespace signpix {

class PNCox : public forms::Control, public forms::Container, public _PNCox {
public:
    /// The control at its default size of 4800 x 3600 twips. A control made by the class
    /// factory has no container yet: it stays hidden until Form::place puts it in one.
    explicit PNCox(forms::Container* parent = nullptr, std::string name = "PNCox1", int index = -1);
    ~PNCox() override;
    PNCox(const PNCox&) = delete;
    PNCox& operator=(const PNCox&) = delete;

    // _PNCox
    void put_PosY(int16_t n) override;
    int16_t get_PosY() override { return PosY; }

    // The window that places the control asks for forms::Control, a caller that binds early
    // for _PNCox.
    void* queryInterface(std::string_view iid) override;

    // forms::Container: Image1 lives on the control's surface.
    QWidget* containerWidget() const override { return widget(); }
    forms::Form* owningForm() override { return form(); }

    /// A fresh control: PNCox keeps no design state beyond its place and size.
    std::unique_ptr<forms::Control> cloneAs(int newIndex) const override;

    const forms::Image& image() const { return *Image1; }
    const ImageList& imageList() const { return ImageList1; }

protected:
    void applyLook() override;

private:
    /// Puts the image box at (0, 0) with the control's inner size in pixels. Only a non-zero
    /// write does this: the control does not follow its own resizing.
    void FitImageToControl();

    ImageList ImageList1;
    std::unique_ptr<forms::Image> Image1;
    int16_t PosY = 0;
    QPointer<QWidget> surface_;
};

}  // namespace signpix
