// A component created by name on a worker thread while the caller goes on: the loading window
// starts the question-bank component before its wait, so loading the library and the
// component's own preparation take place during that wait instead of after it.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "automation/dispatch.h"

namespace vq {

class ComponentInMaking {
public:
    /// Starts creating the component registered under this class id or name.
    explicit ComponentInMaking(const std::string& classIdOrProgId);
    /// Waits for the worker when the component was never taken.
    ~ComponentInMaking();
    ComponentInMaking(const ComponentInMaking&) = delete;
    ComponentInMaking& operator=(const ComponentInMaking&) = delete;

    /// The component, once made; a failure to make it is raised here, on the caller's thread,
    /// as the creation itself would have raised it. Once only.
    std::shared_ptr<ole::Dispatch> take();

private:
    std::future<std::shared_ptr<ole::Dispatch>> made_;
};

}  // namespace vq
