// The PROFIBUS byte map as a picture: one cell per byte for each direction, coloured by use.
#pragma once
#include <cstdint>

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

#include "localisation/UiTexts.h"
#include "outputs/ByteMap.h"

namespace tessel::outputs {

// Width of the picture in logical pixels: the printable width of an A4 page at 96 dpi.
inline constexpr int kByteMapPictureWidth = 680;
// The picture shows at most this many bytes per direction (0 to 244, the largest byte count).
inline constexpr int kByteMapShownBytes = 245;

// The colour of each use, the same in the picture and its legend.
QColor ByteStateColour(ByteState state);

// Size of the picture in logical pixels: kByteMapPictureWidth wide, as tall as the two grids and
// the legend need.
QSize ByteMapPictureSize(const ByteMap& map);

// Paints both directions (Modbus Read over the PROFIBUS input bytes, then Modbus Write over the
// output bytes), each cell numbered with its byte, then the legend, with captions from `texts`;
// the byte counts stand in the captions. Paints in logical pixels from the painter's origin, so
// a PDF gets the picture as lines and text. Needs a QGuiApplication (fonts).
void PaintByteMap(QPainter& p, const ByteMap& map, std::int32_t byteIn, std::int32_t byteOut,
                  const UiTextTable& texts);

// The picture as an image: kByteMapPictureWidth * pixelRatio pixels wide, carrying that device
// pixel ratio.
QImage ByteMapPicture(const ByteMap& map, std::int32_t byteIn, std::int32_t byteOut,
                      const UiTextTable& texts, qreal pixelRatio);

// Where the cell of `byte` lies in the picture, in logical pixels: in the Modbus Write grid when
// `write`, else in the Modbus Read grid. An empty rectangle for a byte the picture does not show.
QRect ByteMapCell(const ByteMap& map, bool write, int byte);

}  // namespace tessel::outputs
