/*
 * Describes the demo screen as a tree of named nodes inside a template callback, and builds it on
 * a canvas on request. The button and slider handlers find the texts they change by path from the
 * root at the moment they fire, so renaming a node on such a path breaks them without a compile
 * error. The balance exists only as the text on screen. BuildDemoScreen prepares the theme,
 * registers the template if needed, instantiates it and then adds the touch controls.
 */
#include "framework/DemoScreen.h"

#include <fmt/format.h>

#include "engine/core/Assets.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "framework/GameTheme.h"

namespace framework {

using namespace eng;
using namespace eng::ui;

namespace {
// The scale goes from 1 to 1.06 at 0.8 seconds and back to 1 at 1.6. The first and last keys are
// equal, so the loop wraps without a jump.
const char* kPulse = R"({ "default": "Pulse", "clips": { "Pulse": { "length": 1.6, "loop": true, "tracks": [
    { "path": "", "prop": "scale", "keys": [[0, 1], [0.8, 1.06], [1.6, 1]] } ] } } })";

std::string Thousands(int v) {
    std::string s = std::to_string(v), out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 12450 has five, so it falls
        // before index 2 and gives "12,450". The test for '-' keeps -123 from becoming "-,123".
        if (i > 0 && (s.size() - i) % 3 == 0 && s[i - 1] != '-') out += ',';
        out += s[i];
    }
    return out;
}

void Currency(const Node& bar, const std::string& name, const std::string& icon, const std::string& amount, float x) {
    Node c = bar.Child(name);
    // Anchor and pivot both sit at the middle of the left edge, so x is the distance from the
    // bar's left edge to the pill's.
    c.Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({x, 0}).Size({300, 72}).Panel("pill");
    c.Child("Icon").Anchors({0, 0.5f}).Pos({0, 0}).Size({92, 92}).Img(icon, Color::White(), true);
    Node amt = c.Child("Amount");
    // The insets leave room for the icon at one end and the plus button at the other.
    amt.Stretch(96, 0, 62, 0);
    auto* t = amt.AddText(amount, 38, palette::TextLight, TextAlign::MiddleRight);
    t->bold = true;
    t->shadowColor = Color(0, 0, 0, 0.5f);
    Node plus = c.Child("Plus");
    plus.Anchors({1, 0.5f}).Pos({-34, 0}).Size({56, 56}).ButtonLook("button_green", "+", 40);
}

// Builds one fighter card. A locked card ignores its tone for fixed dull colours, dims the name,
// greys the panel and gets a lock picture.
void Card(const Node& parent, const std::string& name, float x, Color tone, const std::string& label, bool locked) {
    Node card = parent.Child(name);
    card.Pos({x, -40}).Size({210, 210}).Panel("panel_light");
    Node circle = card.Child("Portrait");
    circle.Pos({0, 18}).Size({150, 150}).Img("circle", locked ? Color(0.35f, 0.38f, 0.5f) : tone);
    Node sil = circle.Child("Silhouette");
    sil.Pos({0, -4}).Size({128, 128}).Img("silhouette", locked ? Color(0.2f, 0.22f, 0.3f) : Color(0.08f, 0.1f, 0.22f, 0.95f), true);
    Node n = card.Child("Name");
    n.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({0, 40});
    auto* t = n.AddText(label, 28, locked ? palette::TextDim : palette::TextLight);
    t->bold = true;
    t->outlineColor = Color(0.05f, 0.05f, 0.15f, 0.8f);
    if (locked) {
        // This is the Image that Panel put on the card, so the Panel call has to come first.
        card.Get<Image>()->grey = true;
        card.Child("Lock").Pos({0, 24}).Size({90, 90}).Img("lock", Color::White(), true);
    }
}
}  // namespace

void RegisterDemoTemplate() {
    // Registered under the bare name "Demo" but looked up as "UI/Demo" in BuildDemoScreen.
    // Changing one means changing the other.
    RegisterScreen("Demo", [](Node root) {
        // Backdrop: a deep gradient with soft light blobs.
        Node bg = root.Child("Backdrop");
        bg.Stretch().Img("white", Color::Hex(0x0E1430));
        bg.Get<Image>()->raycastTarget = false;
        bg.Child("GlowA").Anchors({0.2f, 0.8f}).Size({1100, 1100}).Img("glow", Color(0.25f, 0.35f, 0.9f, 0.35f));
        bg.Child("GlowB").Anchors({0.85f, 0.25f}).Size({1200, 1200}).Img("glow", Color(0.7f, 0.25f, 0.8f, 0.25f));
        bg.Child("GlowC").Anchors({0.5f, 0.5f}).Size({900, 900}).Img("glow", Color(1.0f, 0.6f, 0.2f, 0.12f));
        // Runs after the glows are made, because it reaches only images that already exist. It
        // includes inactive ones and keeps the backdrop from taking touches.
        for (auto* img : bg.Object()->GetAllInChildren<Image>(true)) img->raycastTarget = false;

        // Top bar with currencies.
        Node bar = root.Child("TopBar");
        // Anchored along the whole top edge, so the width of 0 adds nothing to the parent's width
        // and the bar spans the screen.
        bar.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 110}).Pos({0, 0});
        bar.Child("Shade").Stretch().Img("white", Color(0.02f, 0.03f, 0.1f, 0.55f));
        Node title = bar.Child("Title");
        title.Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({40, 0}).Size({520, 90});
        auto* tt = title.AddText("KI <color=orange>CLASH</color>", 58, palette::TextLight, TextAlign::MiddleLeft);
        tt->bold = true;
        tt->outlineColor = Color(0.1f, 0.05f, 0.2f, 0.9f);
        tt->outlineWidth = 3;
        tt->shadowColor = Color(0, 0, 0, 0.5f);
        Node right = bar.Child("Wallet");
        right.Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-30, 0}).Size({700, 90});
        // The pills are 300 wide, so offsets 20 and 380 fill 20 to 320 and 380 to 680 of the 700
        // wide wallet, with 20 left at both ends.
        Currency(right, "Gold", "coin", Thousands(12450), 20);
        Currency(right, "Diamond", "diamond", "320", 380);

        // The shop panel.
        Node shop = root.Child("Shop");
        shop.Pos({-20, 30}).Size({900, 620});
        shop.Child("Shadow").Pos({0, -14}).Size({940, 660}).Panel("shadow");
        shop.Panel("panel");
        Node header = shop.Child("Header");
        header.Anchors({0.5f, 1}).Pos({0, 0}).Size({540, 100}).Panel("header");
        Node hLabel = header.Child("Text");
        hLabel.Stretch(0, 8, 0, 0);
        auto* hText = hLabel.AddText("DAILY SHOP", 52, Color::White());
        hText->bold = true;
        hText->outlineColor = Color(0.45f, 0.15f, 0.0f, 0.9f);
        hText->outlineWidth = 3;
        header.Add<UIAnimator>()->LoadClips(kPulse);

        Node msg = shop.Child("Message");
        msg.Pos({0, 205}).Size({820, 110});
        // In these texts sprite 4 is the gold icon and sprite 5 the diamond, the same numbers that
        // the price rows below use.
        auto* mt = msg.AddText("Win <color=orange>3 battles</color> today to earn <color=#FFD34D>50</color> <sprite=4> "
                               "and <color=#4FE3FF>5</color> <sprite=5>!",
                               38, palette::TextLight);
        mt->shadowColor = Color(0, 0, 0, 0.5f);
        Node stars = shop.Child("Stars");
        stars.Pos({0, 112}).Size({360, 90});
        stars.Child("Star0").Pos({-105, 0}).Size({88, 88}).Img("star");
        stars.Child("Star1").Pos({0, 8}).Size({100, 100}).Img("star");
        stars.Child("Star2").Pos({105, 0}).Size({88, 88}).Img("star_empty");

        // Cards 210 wide set 245 apart leave gaps of 35.
        Card(shop, "CardA", -245, Color::Hex(0xFF9A3C), "BLAZE", false);
        Card(shop, "CardB", 0, Color::Hex(0x4FC3FF), "TIDE", false);
        Card(shop, "CardC", 245, Color::Hex(0xB36BFF), "VOLT", true);

        Node buy = shop.Child("Buy");
        buy.Pos({-190, -232}).Size({330, 112}).ButtonLook("button_orange", "BUY 30 <sprite=4>", 44);
        // The root is captured by value because the handler runs long after this callback has
        // returned.
        buy.OnClick([root] {
            Node gold = root.Find("TopBar/Wallet/Gold/Amount");
            if (auto* t = gold.Get<Text>()) {
                std::string digits;
                // Dropping all but the digits undoes the commas: "12,450" reads as 12450 and is
                // written back as "12,420". Markup with digits in the amount would be read as part
                // of the number.
                for (char c : t->GetText())
                    if (c >= '0' && c <= '9') digits += c;
                int v = digits.empty() ? 0 : std::stoi(digits);
                // Clamped at zero, so a balance of 20 becomes 0 and not -10.
                t->SetText(Thousands(std::max(0, v - 30)));
            }
        });

        Node musicLabel = shop.Child("MusicValue");
        musicLabel.Pos({200, -190}).Size({320, 46});
        musicLabel.Label("MUSIC  50%", 30, palette::TextDim);
        Slider* slider = MakeSlider(shop, "Music", {200, -250}, {320, 46});
        slider->OnValueChanged.Connect([root](float v) {
            // The value is taken as a fraction. Adding 0.5 before the cut to int rounds to the
            // nearest percent, so 0.496 shows as 50.
            if (auto* t = root.Find("Shop/MusicValue").Get<Text>()) t->SetText(fmt::format("MUSIC  {}%", int(v * 100 + 0.5f)));
        });

        // A list of fighters on the left.
        ScrollView* list = MakeScrollList(root, "Fighters", {0, 0}, {430, 470}, true, 14);
        // The list was created at the origin; its owner is wrapped here to move it to the top left
        // corner, 200 below the top edge.
        Node listNode = Node::Wrap(list->Owner());
        listNode.Anchors({0, 1}).Pivot({0, 1}).Pos({36, -200});
        Node content = Node::Wrap(list->content->Object());
        // A price of 0 marks a fighter as owned, and the diamond flag then has no effect.
        const struct {
            const char* name;
            uint32_t tone;
            int price;
            bool diamond;
        } rows[] = {{"BLAZE", 0xFF9A3C, 0, false},    {"TIDE", 0x4FC3FF, 1200, false}, {"VOLT", 0xB36BFF, 90, true},
                    {"GALE", 0x5BE37A, 2500, false},  {"ONYX", 0x8E8EA8, 150, true},   {"SOLAR", 0xFFD34D, 4000, false},
                    {"FROST", 0x9BE8FF, 220, true},   {"EMBER", 0xFF5A3C, 6000, false}};
        for (auto& r : rows) {
            Node row = content.Child(std::string("Row-") + r.name);
            row.Size({386, 110}).Panel("panel_light");
            row.Child("Portrait").Anchors({0, 0.5f}).Pos({62, 0}).Size({86, 86}).Img("circle", Color::Hex(r.tone));
            row.Find("Portrait").Child("Sil").Pos({0, -2}).Size({76, 76}).Img("silhouette", Color(0.08f, 0.1f, 0.22f, 0.95f), true);
            Node n = row.Child("Name");
            n.Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({120, 18}).Size({250, 44});
            auto* nt = n.AddText(r.name, 32, palette::TextLight, TextAlign::MiddleLeft);
            nt->bold = true;
            Node p = row.Child("Price");
            p.Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({120, -22}).Size({250, 40});
            // TIDE gives "1,200" with the gold icon, VOLT "90" with the diamond, and BLAZE, priced
            // 0, the word OWNED.
            std::string price = r.price == 0 ? "<color=#5BE37A>OWNED</color>"
                                             : Thousands(r.price) + (r.diamond ? " <sprite=5>" : " <sprite=4>");
            p.Label(price, 28, palette::Gold, TextAlign::MiddleLeft);
            row.Add<Button>();
        }
        Node lt = listNode.Child("Title");
        // The title stands on the list's top edge with a gap of 4. Being 50 high, it covers 146 to
        // 196 below the screen's top, clear of the 110 high bar.
        lt.Anchors({0.5f, 1}).Pivot({0.5f, 0}).Pos({0, 4}).Size({300, 50});
        auto* ltt = lt.AddText("FIGHTERS", 34, palette::Gold);
        ltt->bold = true;
        ltt->shadowColor = Color(0, 0, 0, 0.6f);
    });
}

SceneObject* BuildDemoScreen(bool withControls) {
    EnsureTheme();
    // Lets the function be called again without registering the template twice.
    if (!Assets::Exists("UI/Demo")) RegisterDemoTemplate();
    Canvas* canvas = Canvas::Create("DemoCanvas", 0);
    SceneObject* root = Instantiate(Assets::Load<Template>("UI/Demo"), &canvas->GetTransform());
    // Makes the screen fill its canvas whatever the canvas size.
    if (auto* rt = RectTransform::Of(*root)) rt->Stretch();
    if (withControls) {
        TouchControls& tc = TouchControls::Get();
        // The panel is built before the region is looked up, since the lookup finds only controls
        // that exist.
        tc.BuildPanel(nullptr);
        // Keep the stick's touch region clear of the menu in the middle.
        if (auto* region = tc.FindControl("DynamicRegion")) region->SetAnchors({0, 0}, {0.24f, 0.42f});
    }
    return root;
}

}  // namespace framework
