#include "component_in_making.h"

#include "automation/component.h"

namespace vq {

ComponentInMaking::ComponentInMaking(const std::string& classIdOrProgId)
    : made_(std::async(std::launch::async, [id = classIdOrProgId] { return ole::createObject(id); })) {}

ComponentInMaking::~ComponentInMaking() {
    if (made_.valid()) made_.wait();
}

std::shared_ptr<ole::Dispatch> ComponentInMaking::take() {
    return made_.get();
}

}  // namespace vq
