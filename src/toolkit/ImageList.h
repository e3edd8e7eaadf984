// Owns an image list and destroys it, with the bitmaps it holds, when it
// goes away. Move-only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "toolkit/UniqueResource.h"

using UniqueImageList = UniqueResource<NullMeansNoHandle<HIMAGELIST, ::ImageList_Destroy>>;
