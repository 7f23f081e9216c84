#pragma once
// Whether loading shared libraries comes to an end, tried in a child process
// (a small system program with the libraries preloaded, so that their
// constructors run). A library whose loading never ends would hold this
// process's loader lock for ever, and with it every later dlopen and every new
// thread that registers a thread-local destructor.
#include <functional>
#include <initializer_list>

namespace platform::media {

// True once the child has ended, whether it loaded `names` or not (the
// caller's own load then says why); false when `stop` turned true first: the
// child is killed then.
bool LoadingEnds(std::initializer_list<const char*> names, const std::function<bool()>& stop);

}  // namespace platform::media
