/* The resources' numbers, shared by kwotomat.rc and the program. */
#pragma once

#define KWOTOMAT_ICON_APP 1
#define KWOTOMAT_ICON_HEADER 10
#define KWOTOMAT_ICON_OK 11
#define KWOTOMAT_ICON_ABOUT 12
#define KWOTOMAT_ICON_EXIT 13
#define KWOTOMAT_BITMAP_ABOUT 20
#define KWOTOMAT_BITMAP_ABOUT_2X 21
