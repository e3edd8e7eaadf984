// Owns an icon made for the caller (LoadImage without LR_SHARED, icon
// extraction, CreateIcon) and destroys it when it goes away. Move-only.
// Shared icons are the system's and are never given to it.
#pragma once

#include <windows.h>

#include "toolkit/UniqueResource.h"

using UniqueIcon = UniqueResource<NullMeansNoHandle<HICON, ::DestroyIcon>>;
