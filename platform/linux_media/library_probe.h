#pragma once
// Whether loading shared libraries comes to an end, tried in a child process.
// A library whose loading never ends would hold this process's loader lock
// for ever, and with it every later dlopen and every new thread that
// registers a thread-local destructor.
#include <functional>
#include <initializer_list>

namespace platform::media {

// True once a child has loaded `names` (or failed to: the caller's own load
// then says why); false when `stop` turned true first, the child killed then.
bool LoadingEnds(std::initializer_list<const char*> names, const std::function<bool()>& stop);

}  // namespace platform::media
