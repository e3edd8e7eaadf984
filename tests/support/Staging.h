// Install trees made for one test: a fresh folder with the product's layout
// (bin\ beside ostrel\) into which the built files are copied.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uitest {

// The folder of the running test program, where the build puts every
// program, library and signed fixture; with a trailing backslash.
std::wstring ArtifactDir();
std::wstring Artifact(const std::wstring& name);

class StagedTree {
public:
    StagedTree();   // makes %TEMP%\norvak-<pid>-<n>\ with bin\ and ostrel\ inside
    ~StagedTree();  // removes the whole tree
    StagedTree(const StagedTree&) = delete;
    StagedTree& operator=(const StagedTree&) = delete;

    const std::wstring& Root() const { return m_root; }   // with a trailing backslash
    std::wstring Bin() const { return m_root + L"bin\\"; }
    std::wstring Ostrel() const { return m_root + L"ostrel\\"; }

    // Copies a built file into a folder of the tree, optionally renamed;
    // returns the full path of the copy, empty on failure.
    std::wstring Copy(const std::wstring& artifact, const std::wstring& folder,
                      const std::wstring& asName = L"") const;
    // Writes a text file (UTF-16 with BOM, as the profile functions read it).
    bool WriteText(const std::wstring& path, const std::wstring& text) const;

private:
    std::wstring m_root;
};

// The whole of a file as bytes in a string, shared with whoever holds it;
// empty when it cannot be read.
std::string ReadText(const std::wstring& path);
// The lines of a text file (without their line ends); none when it cannot be read.
std::vector<std::string> ReadLines(const std::wstring& path);
// The calls the driver-control stand-in of a tree has logged, one a line
// ("SetArpState 1"), in the order they started.
std::vector<std::string> DriverCalls(const StagedTree& tree);

// Deletes a folder and everything in it.
void RemoveTree(const std::wstring& folder);

}  // namespace uitest
