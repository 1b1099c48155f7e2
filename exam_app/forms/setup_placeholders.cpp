#include "setup_placeholders.h"

#include "form_size.h"

namespace app {

SetupPlaceholder::SetupPlaceholder(const char* name, double width, double height) : Form(name) {
    setDesignSize(width, height);
    maxButton = false;
}

void SetupPlaceholder::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
}

void SetupPlaceholder::Form_Resize() {
    vq::ScaleLayout(*this);
}

}  // namespace app
