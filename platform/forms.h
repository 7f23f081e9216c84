#pragma once
// The loaded forms of the program. The program ends when its last form is
// unloaded. A form marks itself unloaded; the owner drops it later, outside the
// form's own handlers.
#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

class Form {
 public:
  virtual ~Form() = default;
  bool IsUnloaded() const { return unloaded_; }

 protected:
  void MarkUnloaded() { unloaded_ = true; }

 private:
  bool unloaded_ = false;
};

class Forms {
 public:
  template <class T>
  T* Add(std::unique_ptr<T> form) {
    T* raw = form.get();
    forms_.push_back(std::move(form));
    return raw;
  }
  // Drops the forms that were unloaded; true when none is left.
  bool DropUnloaded() {
    std::erase_if(forms_, [](const std::unique_ptr<Form>& f) { return f->IsUnloaded(); });
    return forms_.empty();
  }
  template <class T>
  T* Find() const {
    for (const auto& f : forms_)
      if (auto* t = dynamic_cast<T*>(f.get())) return t;
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace platform
