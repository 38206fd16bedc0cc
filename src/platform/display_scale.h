// How the window shows the picture: the whole picture scaled to fit the window,
// kept in proportion (bars at the two sides, or above and below, where the
// proportions differ), and how a point of the window maps back to a pixel of the
// picture through the same scale, fractional scales included.
#pragma once

struct PictureFit {
  int left = 0, top = 0;        // the picture's top-left corner in the window
  int width = 0, height = 0;    // its size there
};

// The picture of pictureWidth x pictureHeight in a window of windowWidth x
// windowHeight: as large as fits, centred. An empty window or picture gives 0 x 0.
PictureFit FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The picture pixel under window point (x, y); a point on a bar gives the
// nearest pixel of the picture's edge.
void WindowToPicture(const PictureFit& fit, int pictureWidth, int pictureHeight, int x, int y, int* pictureX,
                     int* pictureY);
// The window point at the middle of picture pixel (x, y).
void PictureToWindow(const PictureFit& fit, int pictureWidth, int pictureHeight, int x, int y, int* windowX,
                     int* windowY);
