// The page when memory runs out: an allocation that fails inside InitPage
// or inside one of the page's message handlers must not let an exception
// out of the export or the window procedure. The allocation seam is this
// program's own operator new, which the page code linked into it uses.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "PageFixture.h"
#include "dll/PageModule.h"

namespace {

std::atomic<DWORD> g_failingThread{0};
std::atomic<long> g_allocationsBeforeFailure{-1};  // below 0: none fails

// Fails the allocation after `before` more on this thread, once.
struct FailingAllocation {
    explicit FailingAllocation(long before)
    {
        g_allocationsBeforeFailure = before;
        g_failingThread = GetCurrentThreadId();
    }
    ~FailingAllocation() { g_failingThread = 0; }
    // Whether the failing allocation came.
    bool Came() const { return g_allocationsBeforeFailure < 0; }
};

}  // namespace

void* operator new(std::size_t size)
{
    if (g_failingThread == GetCurrentThreadId() && g_allocationsBeforeFailure >= 0 &&
        g_allocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

// Every allocation of InitPage failing in turn: it returns 0 and makes no
// page, and the next InitPage makes a page that comes up as usual.
TEST(OutOfMemory, InitPageFailsWithoutAnExceptionAtEveryAllocation)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    fixture.TakeDown();
    bool reachedTheEnd = false;
    for (long n = 0; n < 200 && !reachedTheEnd; ++n) {
        int result = 0;
        {
            FailingAllocation failing(n);
            result = InitPageModule();
            reachedTheEnd = !failing.Came();
        }
        if (reachedTheEnd) {
            EXPECT_EQ(1, result) << n;
        } else {
            EXPECT_EQ(0, result) << "allocation " << n;
            EXPECT_EQ(nullptr, PageModulePage()) << "allocation " << n;
            ASSERT_EQ(1, InitPageModule()) << "allocation " << n;
        }
        HWND page = CreatePageWindow(fixture.Parent());
        ASSERT_NE(nullptr, page) << "allocation " << n;
        ShowWindow(page, SW_SHOW);
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, IDC_LNK_LOG), GWL_STYLE) & WS_VISIBLE)
            << "allocation " << n;
        UnInitPageModule();
    }
    EXPECT_TRUE(reachedTheEnd);
}

// Every allocation of the binding notice's handler (settings reload,
// binding row) failing in turn: the message counts as unhandled, and the
// page goes on answering and showing its view.
TEST(OutOfMemory, AHandlerThatRunsOutOfMemoryLeavesThePageUsable)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    const HWND page = fixture.PageWindow();
    bool reachedTheEnd = false;
    for (long n = 0; n < 500 && !reachedTheEnd; ++n) {
        LRESULT answer = 0;
        {
            FailingAllocation failing(n);
            answer = SendMessageW(page, kMsgHostCommand, kNoticeBindingTableChanged, 0);
            reachedTheEnd = !failing.Came();
        }
        if (!reachedTheEnd) {
            EXPECT_EQ(0, answer) << "allocation " << n;
        }
        ASSERT_TRUE(IsWindow(page)) << "allocation " << n;
        EXPECT_EQ(1, SendMessageW(page, kMsgQueryDriverState, 0, kDriverCallerTag)) << n;
        EXPECT_EQ(1, SendMessageW(page, kMsgHostCommand, kNoticeBindingTableChanged, 0)) << n;
        EXPECT_EQ(kPageProtected, fixture.Page().PageState()) << "allocation " << n;
    }
    EXPECT_TRUE(reachedTheEnd);
}

}  // namespace
