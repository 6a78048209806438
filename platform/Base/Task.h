#pragma once

namespace Base {

// A unit of work for a message loop. Whoever posts a task hands it over: the
// loop runs it once on its own thread and deletes it afterwards (or deletes
// it unrun when it refuses it).
class CTask {
public:
    virtual ~CTask() = default;
    virtual void Run() = 0;
};

// A task that can be told, before it runs, that its work is no longer
// wanted; a cancelled task's Run does nothing.
class CCancelableTask : public CTask {
public:
    virtual void Cancel() {}
};

} // namespace Base
