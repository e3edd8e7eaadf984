// The page's headers that its decisions and its picture are made of, compiled
// without any Windows header: each must stand on its own.
#include "page/PagePicture.h"
#include "page/PageQuestions.h"
#include "page/PageStates.h"
#include "protocol/HostCommandCodes.h"
