// Quad and triangle draw items: record layout, counts, flags, reuse, and the blend mapping.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/Tilesheet.h"

namespace {

using platform::BlendMode;
using platform::ColorTransform;
using T = platform::Tilesheet;

// Pins down how draw items batch quads and triangle meshes into flat arrays and hand them to a
// camera's canvas. A tiles item appends a fixed-length record for each quad, and its position
// marks where valid data ends. A triangles item appends vertices, texture coordinates, indices and
// optional colours, with the indices shifted past earlier meshes. Colouring is set before quads
// are added, because it decides the length of a tiles record. Rendering skips empty items, and a
// reset tiles item can be filled again from the start.
class DrawItems : public CameraTest {};

TEST_F(DrawItems, UncolouredRecordHoldsElevenValuesInOrder) {
  auto g = graphic(16, 8);
  auto item = pm::make<PmDrawTilesItem>();
  item->graphics = g;
  PmMatrix m(2, 0.5, -0.25, 3, 40, 50);
  item->addQuad(frameOf(g.get()), m, nullptr);
  // The order is translation, source rectangle, the four matrix terms a, b, c, d, then alpha,
  // which is 1 when there is no colour transform.
  EXPECT_EQ(values(item.get()), (std::vector<double>{40, 50, 0, 0, 16, 8, 2, 0.5, -0.25, 3, 1.0}));
  ColorTransform half(0.5, 0.25, 0.75, 0.5, 10, 20, 30, 40);  // offsets are never written
  item->addQuad(frameOf(g.get()), m, &half);
  ASSERT_EQ(item->position, 22);
  // Index 21 is 11 + 10, the alpha of the second record. An uncoloured item drops the red, green
  // and blue multipliers of the transform too.
  EXPECT_EQ(item->drawData[21], 0.5);
  EXPECT_EQ(item->get_numTiles(), 2);
}

TEST_F(DrawItems, ColouredRecordPutsRedGreenBlueBetweenMatrixAndAlpha) {
  auto g = graphic(16, 8);
  PmFrame* f = frameOf(g.get());
  auto item = pm::make<PmDrawTilesItem>();
  item->colored = true;
  PmMatrix m(1, 0, 0, 1, 5, 6);
  item->addQuad(f, m, nullptr);
  // Without a transform the colour slots are still written, as ones; skipping them would shift the
  // records that follow.
  EXPECT_EQ(values(item.get()), (std::vector<double>{5, 6, 0, 0, 16, 8, 1, 0, 0, 1, 1, 1, 1, 1}));
  ColorTransform t(0.5, 0.25, 0.75, 0.8);
  item->addQuad(f, m, &t);
  std::vector<double> second(item->drawData.begin() + 14, item->drawData.begin() + 28);
  EXPECT_EQ(second, (std::vector<double>{5, 6, 0, 0, 16, 8, 1, 0, 0, 1, 0.5, 0.25, 0.75, 0.8}));
  item->addQuad(f, m, &t);
  EXPECT_EQ(item->get_numTiles(), 3);
  // Three records of 14 values make position 42, and each quad counts as four vertices and two
  // triangles.
  EXPECT_EQ(item->get_numVertices(), 12);
  EXPECT_EQ(item->get_numTriangles(), 6);
}

TEST_F(DrawItems, SourceRectangleComesFromTheFrame) {
  auto g = graphic(64, 32);
  auto sub = frameOf(g.get())->subFrameTo(PmRect::get(16, 8, 24, 12));
  auto item = pm::make<PmDrawTilesItem>();
  item->addQuad(sub.get(), PmMatrix(), nullptr);
  // The frame's place in the sheet goes into the source rectangle only; the translation stays at
  // 0, 0.
  EXPECT_EQ(values(item.get()), (std::vector<double>{0, 0, 16, 8, 24, 12, 1, 0, 0, 1, 1}));
}

TEST_F(DrawItems, FlagsCarryTheLayoutAndTheBlendBits) {
  struct Case {
    bool colored;
    std::optional<BlendMode> blend;
    int32_t flags;
  };
  // Colouring adds 0x04 to the layout bits, and the blend bit lies above them, so MULTIPLY with
  // colour gives 0x20000 + 0x3C = 0x2003C. The decimal 56 and 60 are 0x38 and 0x3C: those modes
  // add no bit.
  for (const Case& c : {Case{false, std::nullopt, 0x38}, Case{true, std::nullopt, 0x3C},
                        Case{false, BlendMode::ADD, 0x10038}, Case{true, BlendMode::MULTIPLY, 0x2003C},
                        Case{false, BlendMode::SCREEN, 0x40038}, Case{true, BlendMode::SUBTRACT, 0x8003C},
                        Case{false, BlendMode::OVERLAY, 56}, Case{true, BlendMode::NORMAL, 60}}) {
    auto item = pm::make<PmDrawTilesItem>();
    item->colored = c.colored;
    item->blending = PmDrawBaseItem::blendToInt(c.blend);
    EXPECT_EQ(item->get_tileFlags(), c.flags) << c.colored << " " << (c.blend ? pm::enumName(*c.blend) : "null");
  }
  EXPECT_EQ(T::TILE_TRANS_2x2 | T::TILE_RECT | T::TILE_ALPHA, 0x38);
}

TEST_F(DrawItems, BlendToIntMapsFourModesAndTheRestToNormal) {
  EXPECT_EQ(PmDrawBaseItem::blendToInt(BlendMode::MULTIPLY), 0x20000);
  EXPECT_EQ(PmDrawBaseItem::blendToInt(BlendMode::SCREEN), 0x40000);
  EXPECT_EQ(PmDrawBaseItem::blendToInt(BlendMode::ADD), 0x10000);
  EXPECT_EQ(PmDrawBaseItem::blendToInt(BlendMode::SUBTRACT), 0x80000);
  EXPECT_EQ(PmDrawBaseItem::blendToInt(std::nullopt), 0);
  // These modes share the value 0 with a missing blend, so an item's blending can't tell them
  // apart afterwards.
  for (BlendMode b : {BlendMode::NORMAL, BlendMode::LAYER, BlendMode::LIGHTEN, BlendMode::DARKEN,
                      BlendMode::DIFFERENCE, BlendMode::INVERT, BlendMode::ALPHA, BlendMode::ERASE, BlendMode::OVERLAY,
                      BlendMode::HARDLIGHT})
    EXPECT_EQ(PmDrawBaseItem::blendToInt(b), 0) << pm::enumName(b);
}

TEST_F(DrawItems, ResetKeepsTheArrayAndTheNextQuadOverwritesFromTheStart) {
  auto g = graphic(16, 8);
  auto item = pm::make<PmDrawTilesItem>();
  item->graphics = g;
  item->shader = pm::Dynamic("glow");
  item->addQuad(frameOf(g.get()), PmMatrix(1, 0, 0, 1, 7, 7), nullptr);
  item->addQuad(frameOf(g.get()), PmMatrix(1, 0, 0, 1, 8, 8), nullptr);
  item->colored = true;
  item->blending = 0x10000;
  item->reset();
  EXPECT_EQ(item->position, 0);
  EXPECT_TRUE(item->shader.isNull());
  EXPECT_EQ(item->graphics, nullptr);
  // Both records of 11 values are still in the array; only position says that they no longer
  // count.
  EXPECT_EQ(item->drawData.size(), 22u);
  EXPECT_TRUE(item->colored);  // colouring, blend and kind stay
  EXPECT_EQ(item->blending, 0x10000);
  EXPECT_EQ(item->type, PmDrawItemType::TILES);
  // Colouring survived the reset, so it must be cleared by hand; otherwise the next record would
  // take 14 values and position would not be 11.
  item->colored = false;
  item->addQuad(frameOf(g.get()), PmMatrix(1, 0, 0, 1, 3, 4), nullptr);
  EXPECT_EQ(item->position, 11);
  EXPECT_EQ(item->drawData[0], 3);
  EXPECT_EQ(item->drawData[11], 8);  // stale, beyond position
  EXPECT_EQ(item->get_numTiles(), 1);
}

TEST_F(DrawItems, RenderCountsOnlyNonEmptyItems) {
  auto cam = camera();
  auto g = graphic(16, 8);
  auto item = pm::make<PmDrawTilesItem>();
  item->graphics = g;
  // Commands are compared with this starting count, so the test doesn't depend on what the canvas
  // already holds.
  size_t before = cam->canvas->graphics.commandCount();
  item->render(cam.get());
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 0);
  EXPECT_EQ(cam->canvas->graphics.commandCount(), before);
  item->addQuad(frameOf(g.get()), PmMatrix(), nullptr);
  item->render(cam.get());
  // Rendering doesn't use up the records: a second call without a reset draws and counts again.
  item->render(cam.get());
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 2);
  EXPECT_EQ(cam->canvas->graphics.commandCount(), before + 2);
  // With tile rendering switched off, even a filled item isn't counted. TearDown restores the
  // flag.
  PmG::renderTile = false;
  item->render(cam.get());
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 2);
}

TEST_F(DrawItems, SmoothingIsOnWhenTheCameraOrTheItemAsksForIt) {
  // A 2 × 1 graphic, black and white, stretched 10 times: smoothed pixels between the two texel
  // centres are grey, unsmoothed ones are black or white.
  auto bmp = platform::BitmapData::create(2, 1, true, 0xFF000000u);
  bmp->setPixel32(1, 0, 0xFFFFFFFFu);
  auto g = PmG::bitmap->add(bmp, true);
  for (auto [cameraSmooth, itemSmooth] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    auto cam = camera(0, 0, 20, 10, 1);
    cam->bgColor = 0;
    cam->set_antialiasing(cameraSmooth);
    // A fresh list with just this camera makes lock, render and unlock work on it alone, not on
    // the camera of the previous pair.
    PmCameraList list = std::make_shared<std::vector<pm::Ref<PmCamera>>>(1, cam);
    PmG::cameras->list = list;
    drawFrame([&] { cam->drawPixels(frameOf(g.get()), nullptr, PmMatrix(10, 0, 0, 10, 0, 0), nullptr, std::nullopt, itemSmooth); });
    // The blue backdrop guards the unsmoothed case: if nothing were drawn, blue would pass for
    // grey below and fail the first pair.
    auto shot = snapshot({cam.get()}, 20, 10, 0xFF0000FFu);
    // The texel centres land at x = 5 and x = 15. Pixel 9 has its centre at 9.5, so smoothing
    // mixes in about 45% white, while unsmoothed sampling still takes the black texel.
    uint32_t middle = shot->getPixel(9, 5);
    bool grey = middle != 0 && middle != 0xFFFFFF;
    EXPECT_EQ(grey, cameraSmooth || itemSmooth) << cameraSmooth << itemSmooth << std::hex << " " << middle;
  }
}

// ---- Triangles ----

TEST_F(DrawItems, TrianglesOfASecondMeshAreOffsetByTheVerticesBefore) {
  auto item = pm::make<PmDrawTrianglesItem>();
  std::vector<double> tri{10, 10, 20, 10, 10, 20}, uv{0, 0, 1, 0, 0, 1};
  std::vector<int32_t> idx{0, 1, 2};
  item->addTriangles(tri, idx, uv);
  // The first mesh left 6 coordinates, which are 3 vertices, so the indices 0, 1, 2 become 3, 4,
  // 5. The point moves the vertices by (5, 5) and leaves the texture coordinates alone.
  item->addTriangles(tri, idx, uv, nullptr, PmPoint::weak(5, 5));
  EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(item->vertices, (std::vector<double>{10, 10, 20, 10, 10, 20, 15, 15, 25, 15, 15, 25}));
  EXPECT_EQ(item->uvtData.size(), 12u);
  // The positions count array values, not vertices or triangles: 12 coordinates are 6 vertices,
  // and 6 indices are 2 triangles.
  EXPECT_EQ(item->verticesPosition, 12);
  EXPECT_EQ(item->indicesPosition, 6);
  EXPECT_EQ(item->get_numTriangles(), 2);
  EXPECT_EQ(item->get_numVertices(), 6);
}

TEST_F(DrawItems, AMeshOutsideTheCullingRectangleLeavesTheItemAsItWas) {
  auto item = pm::make<PmDrawTrianglesItem>();
  item->colored = true;
  std::vector<double> uv{0, 0, 1, 0, 0, 1};
  std::vector<int32_t> idx{0, 1, 2}, colors{-1, -1, -1};
  // No bounds are passed, and the game's 320 × 180 area does the culling. Sharing only an edge
  // with it counts as outside.
  for (auto mesh : {std::vector<double>{-30, 0, -20, 0, -30, 10},    // entirely left
                    std::vector<double>{-30, 0, 0, 0, -30, 10},      // right edge on the left edge
                    std::vector<double>{0, 180, 10, 180, 0, 190}}) {  // top edge on the bottom edge
    item->addTriangles(mesh, idx, uv, &colors);
    EXPECT_TRUE(item->vertices.empty());
    EXPECT_TRUE(item->indices.empty());
    EXPECT_TRUE(item->uvtData.empty());
    EXPECT_TRUE(item->colors.empty());
    // The positions must go back along with the arrays, or the next mesh would get indices offset
    // by vertices that aren't there.
    EXPECT_EQ(item->verticesPosition + item->indicesPosition + item->colorsPosition, 0);
  }
  // This mesh spans x from −30 to 1, so it overlaps the area and its colours are kept.
  item->addTriangles({-30, 0, 1, 0, -30, 10}, idx, uv, &colors);  // one pixel in
  EXPECT_EQ(item->colors, colors);
  EXPECT_EQ(item->colorsPosition, 3);
}

TEST_F(DrawItems, TriangleQuadsAreFourVerticesAndTwoTriangles) {
  auto g = graphic(16, 8);
  auto item = pm::make<PmDrawTrianglesItem>();
  item->addQuad(frameOf(g.get()), PmMatrix(), nullptr);
  EXPECT_EQ(item->vertices, (std::vector<double>{0, 0, 16, 0, 16, 8, 0, 8}));
  EXPECT_EQ(item->uvtData, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
  // The two triangles share the diagonal from vertex 0 to vertex 2. The second quad uses the same
  // pattern raised by the 4 vertices before it.
  EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
  item->addQuad(frameOf(g.get()), PmMatrix(1, 0, 0, 1, 100, 0), nullptr);
  EXPECT_EQ(std::vector<int32_t>(item->indices.begin() + 6, item->indices.end()), (std::vector<int32_t>{4, 5, 6, 6, 7, 4}));
  // Four vertices of two values come first, so index 8 is the x of the second quad's first corner.
  EXPECT_EQ(item->vertices[8], 100);
  EXPECT_TRUE(item->colors.empty());

  auto colored = pm::make<PmDrawTrianglesItem>();
  colored->colored = true;
  ColorTransform t(1, 0.5, 0, 1);
  colored->addQuad(frameOf(g.get()), PmMatrix(), &t);
  colored->addQuad(frameOf(g.get()), PmMatrix(), nullptr);
  // Each vertex gets one packed ARGB colour, four alike for a quad. Green 0.5 × 255 = 127.5
  // becomes 0x80, and a quad without a transform is opaque white.
  std::vector<int32_t> expected(4, static_cast<int32_t>(0xFFFF8000u));
  expected.resize(8, static_cast<int32_t>(0xFFFFFFFFu));
  EXPECT_EQ(colored->colors, expected);
}

TEST_F(DrawItems, InflateBoundsGrowsToThePoint) {
  PmRect* r = PmRect::get(0, 0, 10, 10);
  // The rectangle is changed in place. Its left edge moves to −5 while the right stays at 10,
  // giving width 15; y = 20 lies below the top, so only the height grows.
  PmDrawTrianglesItem::inflateBounds(r, -5, 20);
  EXPECT_EQ(r->x, -5);
  EXPECT_EQ(r->y, 0);
  EXPECT_EQ(r->width, 15);
  EXPECT_EQ(r->height, 20);
  r->put();
}

TEST_F(DrawItems, EmptyTriangleItemIsNotRenderedOrCounted) {
  auto cam = camera();
  auto item = pm::make<PmDrawTrianglesItem>();
  // The graphic is set, so the lack of vertices is what keeps the first render from drawing.
  item->graphics = graphic();
  size_t before = cam->canvas->graphics.commandCount();
  item->render(cam.get());
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 0);
  EXPECT_EQ(cam->canvas->graphics.commandCount(), before);
  item->addTriangles({0, 0, 10, 0, 0, 10}, {0, 1, 2}, {0, 0, 1, 0, 0, 1});
  item->render(cam.get());
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 1);
}

}  // namespace
