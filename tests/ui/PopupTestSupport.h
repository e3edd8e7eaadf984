// Helpers for tests of the page's popups: the built page module as the
// source of every resource, the lists' rows, and the script that drives a
// modal popup (uitest::ModalScript).
#pragma once

#include <windows.h>

#include <functional>

#include "ModalScript.h"
#include "Staging.h"
#include "dll/PageModule.h"

class CDVListView;

namespace popuptest {

using uitest::FindDialogOwnedBy;
using uitest::kWatchdogResult;
using uitest::ModalScript;

// The page module of this process as a host loads it, made once: a staged
// install tree with the built Norvakarpfw.dll in bin\ and the driver-control
// stand-in in ostrel\, the copy loaded as a library and the page code of
// this program started up from it as the module starts at its attach. The
// dialogs, strings, bitmaps, icons and manifest come from that copy, and the
// files the popups read are found at ..\ostrel\ from its folder. It is loaded
// as a library, not as a data file: an activation context can only be made
// from the manifest of a mapped image. Once the tests of the program have
// run, the module is taken down (UnInitPage) and the tree removed.
class StagedPageModule {
public:
    StagedPageModule();
    ~StagedPageModule();
    StagedPageModule(const StagedPageModule&) = delete;
    StagedPageModule& operator=(const StagedPageModule&) = delete;

    HMODULE Library() const { return m_library; }
    uitest::StagedTree& Tree() { return m_tree; }

private:
    uitest::StagedTree m_tree;
    HMODULE m_library = nullptr;
};
StagedPageModule& PageModule();
// The library of PageModule(); null when it cannot be staged or loaded.
HMODULE UsePageModuleResources();

// The module's own steps, as a host takes them: BeginPageLifetime is
// InitPage (a new page lifetime: the module is not closing), EndPageLifetime
// is UnInitPage (the page goes: the module is closing, and every popup's
// closing watch ends it).
bool BeginPageLifetime();
void EndPageLifetime();

// The list object that has taken over a dialog's list control (1077), or
// null. The list keeps its rows itself; its control holds none to read.
const CDVListView* ListOf(HWND dialog);

// Counts the rows added to the lists of this thread while it lives: each
// row added makes its list tell the control a higher item count.
class RowAdditionWatch {
public:
    RowAdditionWatch();
    ~RowAdditionWatch();
    RowAdditionWatch(const RowAdditionWatch&) = delete;
    RowAdditionWatch& operator=(const RowAdditionWatch&) = delete;
    int Added() const { return m_added; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static RowAdditionWatch* s_watch;
    HHOOK m_hook = nullptr;
    int m_added = 0;
};

}  // namespace popuptest
