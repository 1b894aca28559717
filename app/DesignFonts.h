#pragma once

class QWidget;

// The window description gives font sizes in points at 96 pixels per inch,
// and every control's place and size in pixels. Turning the points into pixel
// heights, rounded as the description's own platform rounds them (8 points
// make 11 pixels), keeps each text the size its control was made for on any
// screen.
void ApplyDesignFonts(QWidget& form);

// Picks the font engine that draws the window's texts at the widths they
// were laid out with. Called before the application object is made.
void ChooseFontEngine();

// The window's font is Tahoma. Where the system has no font of that name,
// the copy that Debian ships with fonts-wine (same metrics, with Cyrillic)
// is made known to the program, so that the labels fit their widths.
void ProvideDesignFontFamily();
