#pragma once
// A control array: like controls named "<name>(<index>)" for the indices
// first..last, sharing one set of handlers that receive the index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/text/numbers.h"

namespace platform {

template <class T>
class ControlArray {
 public:
  template <class... Args>
  ControlArray(const std::u16string& name, int16_t first, int16_t last, Args&... args)
      : first_(first) {
    for (int32_t i = first; i <= last; ++i)
      members_.push_back(std::make_unique<T>(args..., name + u"(" + FormatDecimal(i) + u")"));
  }
  int16_t First() const { return first_; }
  int16_t Last() const { return static_cast<int16_t>(first_ + members_.size() - 1); }
  // The member with `index`; null when the array has none.
  T* At(int32_t index) const {
    if (index < first_ || index > Last()) return nullptr;
    return members_[static_cast<size_t>(index - first_)].get();
  }
  T& operator[](int32_t index) const { return *At(index); }

 private:
  int16_t first_;
  std::vector<std::unique_ptr<T>> members_;
};

}  // namespace platform
