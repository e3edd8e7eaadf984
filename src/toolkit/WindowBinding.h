// How window and dialog objects find their windows and the other way round.
//
// While an object creates its window, it is the thread's "object being
// created". The start-up procedure that the window's first message reaches
// takes it from there, stores it in a window property and switches the window
// to the procedure of bound windows, which reads the property. No code is
// generated at run time.
#pragma once

#include <windows.h>

class CMessageMap;

namespace toolkit {

namespace detail {

// The property under which a window keeps its object.
inline ATOM BindingAtom()
{
    static const ATOM atom = ::GlobalAddAtomW(L"toolkit.WindowObject");
    return atom;
}

// Bindings that the next tries must fail; see FailNextWindowBinding.
#ifdef NORVAK_TESTING_HOOKS
inline thread_local int t_bindingsToFail = 0;
#endif

// The windows last looked up on this thread and their objects. A window's
// messages, its binding and its unbinding all happen on its own thread, so
// an entry cannot go stale behind the thread's back; it spares a window
// property look-up (a round trip to the window server under Wine) for most
// messages. A few entries, because messages alternate between windows: a
// control's message makes it notify its parent, a parent's handler asks the
// control something back.
class BindingCache {
public:
    void* Find(HWND hWnd) const
    {
        for (const Entry& e : m_entries)
            if (e.hWnd == hWnd) return e.object;
        return nullptr;
    }
    void Put(HWND hWnd, void* object)
    {
        for (Entry& e : m_entries)
            if (e.hWnd == hWnd) {
                e.object = object;
                return;
            }
        m_entries[m_next] = {hWnd, object};
        m_next = (m_next + 1) % kEntries;
    }
    void Forget(HWND hWnd)
    {
        for (Entry& e : m_entries)
            if (e.hWnd == hWnd) e = {};
    }

private:
    static constexpr int kEntries = 4;
    struct Entry {
        HWND hWnd = nullptr;
        void* object = nullptr;
    };
    Entry m_entries[kEntries];
    int m_next = 0;
};
inline thread_local BindingCache t_lastBindings;

inline bool BindObject(HWND hWnd, void* object)
{
#ifdef NORVAK_TESTING_HOOKS
    if (t_bindingsToFail > 0) {
        --t_bindingsToFail;
        return false;
    }
#endif
    const ATOM atom = BindingAtom();
    if (atom == 0 || !::SetPropW(hWnd, MAKEINTATOM(atom), object)) return false;
    t_lastBindings.Put(hWnd, object);
    return true;
}

inline void* BoundObject(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (void* cached = t_lastBindings.Find(hWnd)) return cached;
    const ATOM atom = BindingAtom();
    void* object = atom != 0 ? ::GetPropW(hWnd, MAKEINTATOM(atom)) : nullptr;
    if (object) t_lastBindings.Put(hWnd, object);
    return object;
}

inline void UnbindObject(HWND hWnd)
{
    t_lastBindings.Forget(hWnd);
    const ATOM atom = BindingAtom();
    if (atom != 0) ::RemovePropW(hWnd, MAKEINTATOM(atom));
}

// The object whose window is being created on this thread, if any.
inline thread_local CMessageMap* t_objectBeingCreated = nullptr;

// Makes an object the thread's object being created for one creation call,
// and puts back whatever was there before (creations nest when a handler of
// one window creates another).
class CreationScope {
public:
    explicit CreationScope(CMessageMap* object) : m_previous(t_objectBeingCreated)
    {
        t_objectBeingCreated = object;
    }
    ~CreationScope() { t_objectBeingCreated = m_previous; }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    CMessageMap* m_previous;
};

// Hands out the object being created once, if it is of type Object.
template <class Object>
Object* TakeObjectBeingCreated()
{
    Object* object = dynamic_cast<Object*>(t_objectBeingCreated);
    if (object) t_objectBeingCreated = nullptr;
    return object;
}

}  // namespace detail

#ifdef NORVAK_TESTING_HOOKS
// Built only with the CMake option NORVAK_TESTING_HOOKS (on for the tests,
// off in a release build).
namespace testing {

// Makes the next count window bindings on this thread fail as if the system
// had no memory left for them, so that tests can see the failure path.
inline void FailNextWindowBinding(int count = 1)
{
    detail::t_bindingsToFail = count;
}

}  // namespace testing
#endif

}  // namespace toolkit
