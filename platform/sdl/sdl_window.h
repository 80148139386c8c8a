#pragma once

// The real window, behind SDL: the backend the installed program runs in.

#include <functional>
#include <string>

namespace platform {

// Runs program in a real window and returns its status. The window's own work runs on the
// calling thread, as the windowing system wants; program runs on a thread of its own. Returns 1,
// with the cause on stderr, when no window system can be reached.
int RunInWindow(const std::string& title, const std::function<int()>& program);

}  // namespace platform
