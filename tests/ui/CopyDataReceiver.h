// A window of the test's thread that keeps every WM_COPYDATA it is sent,
// standing in for a page window or an add dialog that the monitor answers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class CopyDataReceiver {
public:
    struct Block {
        WPARAM wParam;
        ULONG_PTR code;
        std::vector<uint8_t> payload;
    };

    CopyDataReceiver()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CopyDataTestReceiver";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CopyDataReceiver() { DestroyWindow(m_hWnd); }
    CopyDataReceiver(const CopyDataReceiver&) = delete;
    CopyDataReceiver& operator=(const CopyDataReceiver&) = delete;

    HWND hwnd() const { return m_hWnd; }
    std::vector<Block> blocks;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CopyDataReceiver*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_COPYDATA && self) {
            const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const auto* bytes = static_cast<const uint8_t*>(block->lpData);
            self->blocks.push_back({wParam, block->dwData,
                                    std::vector<uint8_t>(bytes, bytes + block->cbData)});
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
};
