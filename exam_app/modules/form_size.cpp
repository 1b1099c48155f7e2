#include "form_size.h"

#include "runtime/numeric.h"
#include "system/files.h"

namespace vq {

BaseSizeType BaseSize;

namespace {
constexpr const char* kTitle = "Corvel省机动车驾驶员理论模拟考试系统";
}

namespace {
std::string geometryTag(double left, double top, double width, double height) {
    return rt::formatNumber(left) + " " + rt::formatNumber(top) + " " + rt::formatNumber(width) + " " +
           rt::formatNumber(height) + " ";
}
}  // namespace

void RecordLayout(forms::Form& window) {
    BaseSize.width = rt::toInt32(window.scaleWidth());
    BaseSize.height = rt::toInt32(window.scaleHeight());
    window.layoutBase = {BaseSize.width, BaseSize.height};
    for (forms::Control* c : window.controls()) {
        try {
            c->tag = geometryTag(c->left(), c->top(), c->width(), c->height());
        } catch (const rt::Error&) {
            // A control without place or size keeps its Tag.
        }
    }
}

void RecordScaled(forms::Form& window, forms::Control& control) {
    const auto base = window.layoutBase;
    if (base.width == 0 || base.height == 0) return;
    const double rx = window.scaleWidth() / base.width;
    const double ry = window.scaleHeight() / base.height;
    if (rx == 0 || ry == 0) return;
    control.tag = geometryTag(control.left() / rx, control.top() / ry, control.width() / rx, control.height() / ry);
}

void ScaleLayout(forms::Form& window) {
    // Before the window has recorded there is nothing to scale against.
    const auto base = window.layoutBase;
    if (base.width == 0 || base.height == 0) return;
    const double rx = window.scaleWidth() / base.width;
    const double ry = window.scaleHeight() / base.height;
    for (forms::Control* c : window.controls()) {
        try {
            double n[4] = {0, 0, 0, 0};
            const std::string& tag = c->tag;
            size_t pos = 0;
            for (double& v : n) {
                size_t blank = tag.find(' ', pos);
                if (blank == std::string::npos) break;
                auto parsed = rt::parseNumber(tag.substr(pos, blank - pos));
                if (!parsed) rt::raise(rt::kTypeMismatch);
                v = *parsed;
                pos = blank + 1;
            }
            c->move(n[0] * rx, n[1] * ry, n[2] * rx, n[3] * ry);
        } catch (const rt::Error&) {
            // Controls without geometry, or with a Tag that is no record, stay where they are.
        }
    }
}

std::string ProgramCaption() {
    std::string marker = sys::envVar("windir") + "/Dadmin.dll";
    return std::string(kTitle) + (FileExists(marker) ? "[驾校版]" : "[VQ工作室]");
}

void SetupWindow(forms::Form& window) {
    window.setCaption(ProgramCaption());
    window.setWindowState(2);
    window.setBackColor(forms::rgb(255, 255, 255));
}

void UnloadAndShow(forms::Form& first, forms::Form& second, int modality) {
    first.Unload();
    second.Show(modality);
}

bool FileExists(const std::string& path) {
    return sys::fileExists(path);
}

}  // namespace vq
