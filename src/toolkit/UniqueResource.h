// The one shape of every owner in the toolkit: a move-only holder of one
// handle that frees it when it goes away. A kind of handle is a small traits
// type that says what "no handle" is and how the handle is freed; each kind
// gets its own owner type (GdiObject<HFONT>, UniqueHandle, UniqueIcon,
// UniqueImageList), so an owner of one kind never takes a handle of another.
#pragma once

#include <utility>

// Traits: `Handle` (the handle type), `static bool IsValid(Handle)` and
// `static void Free(Handle)`, which is called only for a valid handle.
template <class Traits>
class UniqueResource {
public:
    using Handle = typename Traits::Handle;

    UniqueResource() = default;
    explicit UniqueResource(Handle handle) : m_handle(handle) {}
    ~UniqueResource() { reset(); }

    UniqueResource(UniqueResource&& other) noexcept : m_handle(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    Handle get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    bool valid() const { return Traits::IsValid(m_handle); }

    // Frees the handle held and holds handle instead.
    void reset(Handle handle = nullptr)
    {
        if (valid() && m_handle != handle) Traits::Free(m_handle);
        m_handle = handle;
    }

    // Gives up ownership without freeing.
    Handle release() { return std::exchange(m_handle, nullptr); }

private:
    Handle m_handle = nullptr;
};

// The traits of the common kind whose "no handle" is null and that one
// function frees.
template <class HandleType, auto freeFunction>
struct NullMeansNoHandle {
    using Handle = HandleType;
    static bool IsValid(HandleType handle) { return handle != nullptr; }
    static void Free(HandleType handle) { freeFunction(handle); }
};

// A handle in use that is either owned, and then freed when another handle
// takes its place or the holder goes, or borrowed from something that
// outlives the holder. Owner is the kind's owner type (GdiObject<HBRUSH>...).
template <class Owner>
class MaybeOwned {
public:
    using Handle = typename Owner::Handle;

    MaybeOwned() = default;
    explicit MaybeOwned(Handle borrowed) : m_handle(borrowed) {}

    Handle get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    bool owned() const { return m_owned.valid(); }

    // Uses handle from now on; the handle used before is freed if it was
    // owned and is not this one. Setting the handle in use again with owned
    // takes it over; without, it stays as owned as it was.
    void reset(Handle handle = nullptr, bool owned = false)
    {
        if (handle != m_handle) m_owned.reset();
        m_handle = handle;
        if (owned) m_owned.reset(handle);
    }

private:
    Handle m_handle = nullptr;
    Owner m_owned;  // holds m_handle when it is owned, else nothing
};
