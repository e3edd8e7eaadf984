// Owns a kernel handle (event, file, thread...) and closes it when it goes
// away. Move-only. Both null and INVALID_HANDLE_VALUE mean "no handle", as
// the creating functions use either for failure.
#pragma once

#include <windows.h>

#include <utility>

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return m_handle; }
    operator HANDLE() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

    // Closes the handle held and holds handle instead.
    void reset(HANDLE handle = nullptr)
    {
        if (valid() && m_handle != handle) ::CloseHandle(m_handle);
        m_handle = handle;
    }

    // Gives up ownership without closing.
    HANDLE release() { return std::exchange(m_handle, nullptr); }

private:
    HANDLE m_handle = nullptr;
};
