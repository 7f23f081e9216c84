#pragma once
// Records the attributes the program's own code gives CreateFileW, by putting
// a recorder in place of CreateFileW in the program's import table while it
// lives. Wine keeps only some attributes of a file, so what was asked for is
// seen here.
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"

namespace testing_support {

class CreateFileRecorder {
 public:
  struct Call {
    std::wstring name;
    DWORD creation;
    DWORD flagsAndAttributes;
  };

  CreateFileRecorder() {
    {
      std::lock_guard lock(mutex_);
      calls_.clear();
    }
    real_ = reinterpret_cast<CreateFileWType>(RealAddress());
    installed_ = Swap(RealAddress(), reinterpret_cast<ULONG_PTR>(&Record));
  }
  ~CreateFileRecorder() { Swap(reinterpret_cast<ULONG_PTR>(&Record), RealAddress()); }
  CreateFileRecorder(const CreateFileRecorder&) = delete;
  CreateFileRecorder& operator=(const CreateFileRecorder&) = delete;

  bool installed() const { return installed_; }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  using CreateFileWType = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);

  static HANDLE WINAPI Record(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD creation, DWORD flags, HANDLE model) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({name ? name : L"", creation, flags});
    }
    return real_(name, access, share, security, creation, flags, model);
  }

  // Where the loader bound CreateFileW; read at run time, never through the
  // import table the recorder changes.
  static ULONG_PTR RealAddress() {
    return reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW"));
  }

  // Puts `to` into every import slot of the program that holds `from`.
  static bool Swap(ULONG_PTR from, ULONG_PTR to) {
    bool swapped = false;
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
      for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk); slot->u1.Function;
           ++slot) {
        if (slot->u1.Function != from) continue;
        DWORD protection = 0;
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection);
        slot->u1.Function = to;
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
        swapped = true;
      }
    }
    return swapped;
  }

  static inline CreateFileWType real_ = nullptr;
  static inline std::mutex mutex_;
  static inline std::vector<Call> calls_;
  bool installed_ = false;
};

}  // namespace testing_support
