// Arena bounds, floor and ceiling, and the arena templates of the battle-map table.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "../TestEngine.h"
#include "battle/MapInfo.h"
#include "battle/MiniMapItem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "battle/arenas/Arenas.h"
#include "app/GameSetup.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"

namespace fs = std::filesystem;
using namespace eng;
using testing_support::TestEngine;

namespace {

// Returns the prefab names in table order. A missing file is recorded with ADD_FAILURE, because
// the fatal ASSERT macros need a void function; the empty list then stops the caller at its
// minimum count. A record without "prefab", or a table without "records", throws from at().
std::vector<std::string> TablePrefabs() {
    auto text = Assets::ReadFile("DataTable/ConfigBattleMap.json");
    std::vector<std::string> out;
    if (!text) ADD_FAILURE() << "no battle-map table in " << Assets::Folder();
    if (!text) return out;
    auto table = nlohmann::json::parse(*text);
    for (auto& r : table.at("records")) out.push_back(r.at("prefab").get<std::string>());
    return out;
}

}  // namespace

// The arena root sits at the origin, so local and world positions agree and the ray can be checked
// against the plain ground value. "MAP" is registered first because both the layer checks and the
// ray's mask look it up by name.
TEST(MapInfoTest, FloorCeilingAndBoundOfASmallArena) {
    TestEngine engine;
    Layers::Register("MAP");
    SceneObject* root = SceneObject::Create("arena");
    root->GetTransform().SetPosition({0, 0, 0});
    auto* map = root->Add<battle::MapInfo>();
    map->left = -300;
    map->right = 300;
    map->sky = 200;
    map->ground = -100;
    // The edges are set before this frame, and the colliders are looked for only after it.
    engine->Frame();

    Transform* holder = root->GetTransform().Find("MapCollider");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->LocalPosition(), Vec3(0, 0, 0));
    ASSERT_NE(map->botCollider(), nullptr);
    ASSERT_NE(map->topCollider(), nullptr);
    EXPECT_EQ(map->botCollider()->Owner().Name(), "bottom");
    EXPECT_EQ(map->topCollider()->Owner().Name(), "top");
    // The floor is 1600 wide, 1000 more than the 600 between left and right. Its centre at -150
    // plus half its 100 height puts the top face on ground, -100. The ceiling mirrors this: 250 -
    // 50 puts its lower face on sky, 200.
    EXPECT_EQ(map->botCollider()->Size(), Vec2(1600, 100));
    EXPECT_EQ(map->botCollider()->GetTransform().LocalPosition(), Vec3(0, -150, 0));
    EXPECT_EQ(map->topCollider()->Size(), Vec2(1600, 100));
    EXPECT_EQ(map->topCollider()->GetTransform().LocalPosition(), Vec3(0, 250, 0));
    EXPECT_EQ(map->botCollider()->Owner().Layer(), Layers::NameToLayer("MAP"));
    EXPECT_EQ(map->topCollider()->Owner().Layer(), Layers::NameToLayer("MAP"));
    // The floor's top face is the ground line: a ray down from above lands on it.
    auto hit = Physics2D::Raycast({0, 0}, {0, -1}, 500, Layers::Mask({"MAP"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, -100, 1e-3);
    // The walls hang under the battle camera, which builds them.
    EXPECT_EQ(map->leftCollider(), nullptr);
    EXPECT_EQ(map->rightCollider(), nullptr);

    const battle::MapBox& b = map->MapBound();
    // Width is 300 - (-300) = 600 and height 200 - (-100) = 300, with the centre halfway at (200 -
    // 100) / 2 = 50. The colliders' extra width is not part of the bound.
    EXPECT_EQ(b.size, Vec3(600, 300, 1));
    EXPECT_EQ(b.center, Vec3(0, 50, 0));
}

TEST(MapInfoTest, BoundIsTheArenaExtentWhereverTheArenaLies) {
    struct Case {
        float l, r, s, g;
        Vec3 center, size;
    };
    for (Case k : {Case{-300, 300, 200, -100, {0, 50, 0}, {600, 300, 1}},
                   Case{100, 500, 300, 50, {300, 175, 0}, {400, 250, 1}},
                   Case{-800, -200, -20, -120, {-500, -70, 0}, {600, 100, 1}}}) {
        // BoundOf is static and works from the four edges alone, so this test needs no engine. For
        // the second case, x from 100 to 500 and y from 50 to 300 give centre (300, 175) and size
        // (400, 250); a result that assumed an arena around the origin would fail here.
        battle::MapBox b = battle::MapInfo::BoundOf(k.l, k.r, k.s, k.g);
        EXPECT_EQ(b.center, k.center);
        EXPECT_EQ(b.size, k.size);
        EXPECT_EQ(b.Min().x, k.l);
        EXPECT_EQ(b.Max().y, k.s);
    }
}

// A ground picture that reaches below the ground line pulls the lower edge of the bound down to
// its own bottom, while the top stays at sky and the centre x stays put.
TEST(MapInfoTest, GroundPictureExtendsTheBoundDownwards) {
    TestEngine engine;
    SceneObject* root = SceneObject::Create("arena");
    auto* map = root->Add<battle::MapInfo>();
    map->left = -300;
    map->right = 300;
    map->sky = 200;
    map->ground = 0;
    // A 40-tall picture, scaled by 1.5 and centred 20 below the ground line: bottom at -50.
    SceneObject* picture = root->CreateChild("ground");
    picture->GetTransform().SetLocalPosition({0, -20, 0});
    picture->GetTransform().SetLocalScale({1, 1.5f, 1});
    picture->Add<SpriteRenderer>()->SetShape(SpriteRenderer::Shape::Box, {900, 40});
    map->MapGround = picture;
    // A ground object without a sprite leaves the bound as it is.
    SceneObject* other = SceneObject::Create("arena 2");
    auto* bare = other->Add<battle::MapInfo>();
    bare->MapGround = other->CreateChild("no sprite");
    engine->Frame();

    // The bottom is the centre minus half the scaled height: -20 - 40 * 1.5 / 2 = -50. The bound
    // therefore spans -50 to 200, a height of 250 instead of the 200 between ground and sky.
    EXPECT_FLOAT_EQ(battle::MapInfo::SpriteBottom(*picture->Get<SpriteRenderer>()), -50);
    const battle::MapBox& b = map->MapBound();
    EXPECT_FLOAT_EQ(b.Max().y, 200);
    EXPECT_FLOAT_EQ(b.Min().y, -50);
    EXPECT_FLOAT_EQ(b.size.y, 250);
    EXPECT_FLOAT_EQ(b.center.x, 0);
    // No edges are set on this second arena, so 700 by 220 comes from MapInfo's own defaults.
    EXPECT_EQ(bare->MapBound().size, Vec3(700, 220, 1));
}

// Every row of the shipped battle-map table has an arena that builds with its floor on "MAP",
// spawn points on the floor inside the arena, and a ground picture under the feet.
TEST(ArenaTest, EveryTableRowHasAWorkingArena) {
    TestEngine engine;
    // Game setup and arena registration both come before the first template load.
    app::SetupGame(*engine.engine);
    battle::RegisterArenas();
    auto prefabs = TablePrefabs();
    // Without a minimum count, an empty table would skip the loop and let the test pass with
    // nothing checked.
    ASSERT_GE(prefabs.size(), 3u);
    for (const std::string& prefab : prefabs) {
        SCOPED_TRACE(prefab);
        auto tpl = Assets::Load<Template>("Map/" + prefab);
        ASSERT_TRUE(tpl);
        SceneObject* arena = Instantiate(tpl);
        ASSERT_NE(arena, nullptr);
        // The arena needs to run before its colliders and bound can be examined.
        engine->Frames(2);
        EXPECT_TRUE(arena->CompareTag("MAP"));
        auto* map = arena->Get<battle::MapInfo>();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->botCollider(), nullptr);
        EXPECT_TRUE(map->botCollider()->Owner().Name().starts_with("bottom"));
        EXPECT_EQ(map->botCollider()->Owner().Layer(), Layers::NameToLayer("MAP"));
        EXPECT_GE(map->right - map->left, 500);
        EXPECT_GE(map->sky - map->ground, 150) << "room for jumps";
        ASSERT_TRUE(map->p1SpawmPoint);
        ASSERT_TRUE(map->p2SpawmPoint);
        Vec3 p1 = map->p1SpawmPoint->GetTransform().Position(), p2 = map->p2SpawmPoint->GetTransform().Position();
        // Spawn height must equal the ground exactly, with no tolerance, since it marks where the
        // feet stand. The gap between the two spawns must lie strictly between 40 and 180.
        EXPECT_EQ(p1.y, map->ground);
        EXPECT_EQ(p2.y, map->ground);
        EXPECT_LT(p1.x, p2.x) << "the player starts on the left";
        EXPECT_GT(p2.x - p1.x, 40);
        EXPECT_LT(p2.x - p1.x, 180);
        EXPECT_GT(p1.x, map->left);
        EXPECT_LT(p2.x, map->right);
        ASSERT_TRUE(map->MapGround);
        ASSERT_NE(map->MapGround->Get<SpriteRenderer>(), nullptr);
        float bottom = battle::MapInfo::SpriteBottom(*map->MapGround->Get<SpriteRenderer>());
        // At the far zoom the half-height is 70 and the feet stand 5/7 of it, 50 units, below the
        // centre, so 70 - 50 = 20 units show beneath them. Asking for 25 leaves 5 to spare.
        EXPECT_LT(bottom, map->ground - 25) << "the camera at the far zoom sees 20 units below the feet";
        EXPECT_FLOAT_EQ(map->MapBound().Min().y, bottom);
        EXPECT_FLOAT_EQ(map->MapBound().Max().y, map->sky);
        // Fighters land on the floor at the ground line.
        auto hit = Physics2D::Raycast({p1.x, p1.y + 30}, {0, -1}, 100, Layers::Mask({"MAP"}));
        // The ray starts 30 above the spawn and is 100 long, so it crosses the ground line with 70
        // left over.
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, map->ground, 1e-3);
        // The arena is removed, and a frame run, before the next is built: a floor left behind on
        // "MAP" could answer the next arena's ray.
        Destroy(arena);
        engine->Frame();
    }
}

// Each arena at the battle camera's close and far zoom, with two fighter-sized capsules on the
// spawn points; saved as PNGs (KICLASH_ARENA_SHOTS names a folder to keep them in).
TEST(ArenaTest, WindowedArenaScreenshots) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // This only probes whether video can start, and is closed again at once so that the engine can
    // open its own.
    if (SDL_VideoInit(nullptr) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_VideoQuit();
    std::string dir = testing_support::MakeTempDir("kiclash-arenas");
    EngineConfig cfg;
    cfg.headless = false;
    cfg.followWindowFocus = false;  // other tests share the display
    cfg.dataFolder = dir + "/data";
    cfg.assetsFolder = testing_support::AssetsDir();

    // The names are needed before the engine exists, because the screenshot schedule is part of
    // the configuration it is constructed from. The drawing loop below walks the same list, which
    // keeps pictures and file names paired.
    auto prefabs = std::vector<std::string>{};
    for (auto& a : battle::Arenas()) prefabs.push_back(a.prefab);
    // Per arena: the close zoom at rest, the far zoom at rest, the far zoom at the left end.
    struct Shot {
        float size;
        float camX;  // NaN: centred; otherwise clamped to the arena end on that side
    };
    const Shot shots[] = {{52, 0}, {70, 0}, {70, -1e9f}};
    const int kSettle = 12;
    // Three shots of 12 frames make 36 frames per arena. Each picture is due on the last frame of
    // its shot: arena 1, shot 0 falls on frame 1 * 36 + 1 * 12 = 48. Any extra frame run inside
    // the drawing loop would shift every later picture.
    int perArena = int(std::size(shots)) * kSettle;
    for (size_t a = 0; a < prefabs.size(); ++a)
        for (size_t s = 0; s < std::size(shots); ++s)
            cfg.screenshots.push_back({uint64_t(a * perArena + (s + 1) * kSettle),
                                       dir + "/" + prefabs[a] + "_" + std::to_string(s) + ".png"});
    auto engine = std::make_unique<Engine>(cfg);
    // The engine can fall back to headless even after the probe succeeded. It is released before
    // its data folder is deleted.
    if (engine->IsHeadless()) {
        engine.reset();
        fs::remove_all(dir);
        GTEST_SKIP() << "no window";
    }
    app::SetupGame(*engine);
    battle::RegisterArenas();

    SceneObject* camObj = SceneObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* camera = camObj->Add<Camera2D>();
    camera->backgroundColor = Color::Hex(0xff00ff);  // any gap in the scenery shows
    for (const std::string& prefab : prefabs) {
        SceneObject* arena = Instantiate(Assets::Load<Template>("Map/" + prefab));
        auto* map = arena->Get<battle::MapInfo>();
        std::vector<SceneObject*> fighters;
        int side = 0;
        for (auto& spawn : {map->p1SpawmPoint, map->p2SpawmPoint}) {
            SceneObject* f = SceneObject::Create("fighter");
            Vec3 p = spawn->GetTransform().Position();
            // The capsule is 32 tall and placed by its centre, so raising it 16 puts its feet on
            // the spawn point.
            f->GetTransform().SetPosition({p.x, p.y + 16, 0});
            auto* body = f->Add<SpriteRenderer>();
            body->SetShape(SpriteRenderer::Shape::Capsule, {12, 32});
            body->color = side++ == 0 ? Color::Hex(0x3f7fff) : Color::Hex(0xff5040);
            body->shade = 0.6f;
            body->outline = Color::Black();
            body->outlineWidth = 2;
            body->sortingOrder = 10;
            fighters.push_back(f);
        }
        for (const Shot& s : shots) {
            camera->orthographicSize = s.size;
            // The half width is read after the new size is set, so that it belongs to this shot's
            // zoom.
            float halfW = camera->HalfWidth();
            // A camX below -1e8 asks for the left end: the centre goes half a view width right of
            // the arena's left edge, so the view starts exactly there. Other values are used
            // directly as world x.
            float x = s.camX < -1e8f ? map->left + halfW : s.camX;
            // Feet 5/7 of the half-height below the centre, as the battle camera frames them.
            camObj->GetTransform().SetPosition({x, map->ground + s.size * 5 / 7, -30});
            engine->Frames(kSettle);
        }
        // No frame is run after these calls, since the schedule counts exactly 36 per arena.
        Destroy(arena);
        for (SceneObject* f : fighters) Destroy(f);
    }
    engine.reset();

    const char* keep = std::getenv("KICLASH_ARENA_SHOTS");
    for (auto& [frame, path] : cfg.screenshots) {
        SCOPED_TRACE(path);
        SDL_Surface* img = IMG_Load(path.c_str());
        ASSERT_NE(img, nullptr) << IMG_GetError();
        // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, which
        // the indexing below relies on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(img);
        ASSERT_NE(rgba, nullptr);
        std::set<uint32_t> colours;
        int gaps = 0, samples = 0;
        const auto* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; y += 4)
            for (int x = 0; x < rgba->w; x += 4) {
                // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond
                // width * 4. Taking every fourth pixel both ways reads about one in sixteen.
                const uint8_t* p = px + y * rgba->pitch + x * 4;
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                // Only the exact magenta of the camera background counts as a gap, so scenery must
                // not use that colour itself.
                gaps += (p[0] == 255 && p[1] == 0 && p[2] == 255);
                ++samples;
            }
        SDL_FreeSurface(rgba);
        EXPECT_GT(colours.size(), 300u) << "nearly one flat colour";
        EXPECT_EQ(gaps, 0) << "the scenery leaves the background showing";
        if (keep) {
            fs::create_directories(keep);
            fs::copy_file(path, fs::path(keep) / fs::path(path).filename(), fs::copy_options::overwrite_existing);
        }
    }
    fs::remove_all(dir);
}

// Covers the map item's data, then its highlight and growth when chosen, and the return to rest
// when left.
TEST(MiniMapItemTest, ChoosingAndLeavingAnArena) {
    testing_support::TestEngine te;
    eng::SceneObject* item = eng::SceneObject::Create("MiniMap");
    item->Add<eng::Button>();
    eng::SceneObject* bg = eng::SceneObject::Create("YellowBG");
    bg->GetTransform().SetParent(&item->GetTransform());
    eng::Image* highlight = bg->Add<eng::Image>();
    highlight->color.a = 0;
    eng::SceneObject* fill = eng::SceneObject::Create("FillMap");
    auto* map = item->Add<battle::MiniMapItem>();
    map->YellowBG = highlight;
    map->FillMap = fill;
    map->MapNameText = eng::SceneObject::Create("Name")->Add<eng::Text>();
    // The test never assigns chooseButton or thisTrans; the item must have found them itself by
    // the end of this frame.
    te.engine->Frame();
    EXPECT_EQ(map->chooseButton.Get(), item->Get<eng::Button>());
    EXPECT_EQ(map->thisTrans, &item->GetTransform());

    // The last argument alone decides whether FillMap is active; the name is the same in both
    // calls.
    map->SetData(nullptr, "Dusk Wastes", false);
    EXPECT_EQ(map->MapNameText->GetText(), "Dusk Wastes");
    EXPECT_FALSE(fill->ActiveSelf());
    map->SetData(nullptr, "Dusk Wastes", true);
    EXPECT_TRUE(fill->ActiveSelf());

    map->SelectedMap();
    te.engine->Frames(3);  // the highlight is opaque at once, the growth takes its half second
    EXPECT_FLOAT_EQ(highlight->color.a, 1);
    EXPECT_LT(item->GetTransform().LocalScale().x, 1.1f);
    // Together with the three frames already run, 0.6 s outlasts the half-second growth, so the
    // scale must have settled at 1.1. Leaving gets the same time to shrink back to 1 and clear the
    // highlight.
    te.engine->RunFor(0.6);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 1.1f, 1e-4);
    map->UnSelected();
    te.engine->RunFor(0.6);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(highlight->color.a, 0);
}
