#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

// Owners of Windows handles: each closes its handle with the call that belongs to it.

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel object handle (file, process, thread, event, snapshot, token).
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};
// A directory search.
using UniqueFind = std::unique_ptr<void, FindCloser>;

// The owners of handles from calls that report failure as INVALID_HANDLE_VALUE or null: empty for
// both.
inline UniqueHandle ownHandle(HANDLE handle)
{
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

inline UniqueFind ownFind(HANDLE handle)
{
    return UniqueFind(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
