// Resource ids of the page module.
#pragma once

#define IDD_MAINPAGE 1001

#define IDS_PRODUCT_NAME 40000
