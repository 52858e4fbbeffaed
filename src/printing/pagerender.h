#pragma once
#include "testpages.h"

#include <functional>
#include <string>

class PagePainter;

// Draws one page of items with the page's fonts. A picture that cannot be read is left
// out and named to pictureMissing (when given).
void DrawPageItems(PagePainter& page, const PageDrawing& items, const PageFonts& fonts,
                   const std::function<void(const std::string& file)>& pictureMissing = {});
