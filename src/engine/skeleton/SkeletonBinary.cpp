// The packed rig format ("KRIG"), little-endian:
//   magic "KRIG", u16 version, u16 flags (0), then the rig:
//   str name; bones: n, each {str name, var parent+1, f32 x y rotation scaleX scaleY length,
//          u8 follow (0 no, 1 yes, 2 yes and str follower name follows)}
//   slots: n, each {str name, var bone, str attachment, colour}
//   default skin, then skins: n, each skin {str name, n attachments {var slot, attachment},
//                                           n colours {var slot, colour},
//                                           n bone setups {var bone, f32 x y rotation scaleX scaleY}}
//   animations: n, each {str name, f32 duration,
//                        n bone timelines {var bone, u8 kind, n keys {f32 time x y, u8 stepped}},
//                        n attachment timelines {var slot, n keys {f32 time, str name}},
//                        n events {str name, f32 time, i32 int, f32 float, str string}}
//   attachment: str name, u8 kind, f32 x y rotation, colour fill, colour outline, f32 outlineWidth
//               shade, u8 additive, then capsule {f32 length radius radius2} | ellipse {f32 rx ry}
//               | polygon {n points {f32 x y}}
//   colour: 4 x f32; var: unsigned LEB128; str: var length + bytes.
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/NameHash.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

namespace {

// Appends values to a growing byte buffer in the packed form. Each method has a counterpart in
// Reader that must take the same fields in the same order, since the bytes carry no field names or
// tags; a layout change on one side needs the same change on the other and a new version number.
class Writer {
public:
    SkeletonData::Bytes out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // Seven bits go into each byte, lowest first, and the high bit says that more follow. 300
    // becomes 0xAC 0x02: the low seven bits are 0x2C, marked with 0x80, then 2 remains. The loop
    // tests at its end so that zero still takes one byte.
    void Var(uint64_t v) {
        do {
            uint8_t b = v & 0x7f;
            v >>= 7;
            U8(b | (v ? 0x80 : 0));
        } while (v);
    }
    void Str(const std::string& s) {
        Var(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    void Col(const Color& c) {
        F32(c.r);
        F32(c.g);
        F32(c.b);
        F32(c.a);
    }
    void Attachment(const AttachmentData& a) {
        Str(a.name);
        U8(uint8_t(a.kind));
        F32(a.x);
        F32(a.y);
        F32(a.rotation);
        Col(a.color);
        Col(a.outline);
        F32(a.outlineWidth);
        F32(a.shade);
        U8(a.additive ? 1 : 0);
        // Only the fields of the current shape are stored; a length left on an ellipse, say, is
        // lost in the round trip.
        switch (a.kind) {
            case AttachmentKind::Capsule:
                F32(a.length);
                F32(a.radius);
                F32(a.radius2);
                break;
            case AttachmentKind::Ellipse:
                F32(a.rx);
                F32(a.ry);
                break;
            case AttachmentKind::Polygon:
                Var(a.points.size());
                for (Vec2 p : a.points) {
                    F32(p.x);
                    F32(p.y);
                }
                break;
        }
    }
    // Skin entries are sparse: each carries its own slot or bone index, so whatever the skin
    // leaves alone takes no space.
    void Skin(const SkinData& s) {
        Str(s.name);
        Var(s.attachments.size());
        for (auto& e : s.attachments) {
            Var(uint64_t(e.slot));
            Attachment(e.attachment);
        }
        Var(s.colors.size());
        for (auto& [slot, c] : s.colors) {
            Var(uint64_t(slot));
            Col(c);
        }
        Var(s.bones.size());
        for (auto& b : s.bones) {
            Var(uint64_t(b.bone));
            for (float v : {b.setup.x, b.setup.y, b.setup.rotation, b.setup.scaleX, b.setup.scaleY}) F32(v);
        }
    }
};

// Thrown by Reader and ParseBinary to abandon a parse from any depth; FromBinary catches it and
// turns its text into the error message.
struct BadData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Walks the bytes once from front to back. mP never passes mEnd, because each read first checks
// what is left, and a short or malformed input ends in BadData instead of a read past the end.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : mP(p), mEnd(p + n) {}
    size_t Left() const { return size_t(mEnd - mP); }
    void Need(size_t n) {
        if (Left() < n) throw BadData("the data ends too early");
    }
    uint8_t U8() {
        Need(1);
        return *mP++;
    }
    // The low byte is read in its own statement because the order of two U8 calls inside one
    // expression is not fixed.
    uint16_t U16() {
        uint16_t lo = U8();
        return uint16_t(lo | (uint16_t(U8()) << 8));
    }
    uint32_t U32() {
        Need(4);
        uint32_t v = uint32_t(mP[0]) | (uint32_t(mP[1]) << 8) | (uint32_t(mP[2]) << 16) | (uint32_t(mP[3]) << 24);
        mP += 4;
        return v;
    }
    float F32() {
        uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        if (!std::isfinite(f)) throw BadData("a number is not finite");
        return f;
    }
    // Takes ten bytes at most, at shifts 0 to 63; if the tenth still asks for more, the value is
    // refused. 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
    uint64_t Var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = U8();
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        throw BadData("a number is too long");
    }
    // A count of items each at least minBytes long: never more than the bytes left allow.
    size_t Count(size_t minBytes) {
        // Checked before anything is reserved, so a damaged count cannot ask for a huge
        // allocation. With 100 bytes left and items of 13 bytes, 100 / 13 allows at most 7.
        uint64_t n = Var();
        if (n > Left() / (minBytes ? minBytes : 1)) throw BadData("a count is larger than the data");
        return size_t(n);
    }
    // Comparing before the cast to int keeps large values from turning negative; a limit of 0
    // refuses any index.
    int Index(size_t limit, const char* what) {
        uint64_t v = Var();
        if (v >= limit) throw BadData(std::string("a ") + what + " index is out of range");
        return int(v);
    }
    std::string Str() {
        size_t n = Count(1);
        std::string s(reinterpret_cast<const char*>(mP), n);
        mP += n;
        return s;
    }
    Color Col() {
        float r = F32(), g = F32(), b = F32();
        return {r, g, b, F32()};
    }
    AttachmentData Attachment() {
        AttachmentData a;
        a.name = Str();
        uint8_t kind = U8();
        // Checked before the cast, so that the switch below only meets the three known shapes.
        if (kind > 2) throw BadData("unknown attachment shape");
        a.kind = AttachmentKind(kind);
        a.x = F32();
        a.y = F32();
        a.rotation = F32();
        a.color = Col();
        a.outline = Col();
        a.outlineWidth = F32();
        a.shade = F32();
        a.additive = U8() != 0;
        switch (a.kind) {
            case AttachmentKind::Capsule:
                a.length = F32();
                a.radius = F32();
                a.radius2 = F32();
                break;
            case AttachmentKind::Ellipse:
                a.rx = F32();
                a.ry = F32();
                break;
            case AttachmentKind::Polygon: {
                size_t n = Count(8);
                a.points.reserve(n);
                for (size_t i = 0; i < n; ++i) {
                    float x = F32();
                    a.points.push_back({x, F32()});
                }
                break;
            }
        }
        return a;
    }
    // The two counts bound what the indices may name, so slots and bones have to be read before a
    // skin. For colours and bone setups the argument to Count is the least size of an entry: 1
    // index byte and 16 of floats make 17, 1 and 20 make 21.
    SkinData Skin(size_t slotCount, size_t boneCount) {
        SkinData s;
        s.name = Str();
        size_t n = Count(2);
        for (size_t i = 0; i < n; ++i) {
            int slot = Index(slotCount, "slot");
            s.attachments.push_back({slot, Attachment()});
        }
        n = Count(17);
        for (size_t i = 0; i < n; ++i) {
            int slot = Index(slotCount, "slot");
            s.colors.push_back({slot, Col()});
        }
        n = Count(21);
        for (size_t i = 0; i < n; ++i) {
            int bone = Index(boneCount, "bone");
            BoneSetup v;
            v.x = F32();
            v.y = F32();
            v.rotation = F32();
            v.scaleX = F32();
            v.scaleY = F32();
            s.bones.push_back({bone, v});
        }
        return s;
    }

private:
    const uint8_t* mP;
    const uint8_t* mEnd;
};

// Reads the sections in the order in which ToBinary writes them, so that indices can be checked
// against lists already read. Throws BadData at the first problem. The caller still runs Validate,
// which covers rules not tested here, such as key order and polygon size.
std::shared_ptr<SkeletonData> ParseBinary(const SkeletonData::Bytes& bytes) {
    Reader r(bytes.data(), bytes.size());
    // The mark and the two u16 fields take 8 bytes, so shorter input is reported as cut off rather
    // than as a wrong mark.
    r.Need(8);
    for (char m : SkeletonData::kMagic)
        if (r.U8() != uint8_t(m)) throw BadData("this is not a packed rig (no KRIG mark)");
    uint16_t version = r.U16();
    if (version != SkeletonData::kVersion) throw BadData("unsupported rig version " + std::to_string(version));
    if (r.U16() != 0) throw BadData("unknown rig flags");
    auto d = std::make_shared<SkeletonData>();
    d->name = r.Str();
    size_t n = r.Count(26);
    for (size_t i = 0; i < n; ++i) {
        BoneData b;
        b.name = r.Str();
        // The stored value is parent + 1, and its limit grows with the bone's position: bone 3
        // accepts 0 to 3, that is -1 (no parent) to 2. Bone 0 can therefore only be a root, and no
        // bone can name itself or a later one.
        b.parent = r.Index(i + 1, "parent") - 1;
        b.x = r.F32();
        b.y = r.F32();
        b.rotation = r.F32();
        b.scaleX = r.F32();
        b.scaleY = r.F32();
        b.length = r.F32();
        uint8_t follow = r.U8();
        if (follow > 2) throw BadData("bad follow flag");
        b.follow = follow != 0;
        // Only the value 2 is followed by a name; an empty one is refused because ToBinary writes
        // 1 in that case.
        if (follow == 2) {
            b.followName = r.Str();
            if (b.followName.empty()) throw BadData("empty follower name");
        }
        d->bones.push_back(std::move(b));
    }
    n = r.Count(19);
    for (size_t i = 0; i < n; ++i) {
        SlotData s;
        s.name = r.Str();
        s.bone = r.Index(d->bones.size(), "bone");
        s.attachment = r.Str();
        s.color = r.Col();
        d->slots.push_back(std::move(s));
    }
    d->defaultSkin = r.Skin(d->slots.size(), d->bones.size());
    n = r.Count(3);
    for (size_t i = 0; i < n; ++i) d->skins.push_back(r.Skin(d->slots.size(), d->bones.size()));
    n = r.Count(8);
    for (size_t i = 0; i < n; ++i) {
        Animation a;
        a.name = r.Str();
        // The hash is not in the file; it is computed again from the name, which Validate later
        // confirms.
        a.hash = NameHash(a.name);
        a.duration = r.F32();
        size_t tn = r.Count(3);
        for (size_t t = 0; t < tn; ++t) {
            BoneTimeline tl;
            tl.bone = r.Index(d->bones.size(), "bone");
            uint8_t kind = r.U8();
            if (kind > 2) throw BadData("unknown bone timeline");
            tl.kind = BoneTimelineKind(kind);
            size_t kn = r.Count(13);
            tl.keys.reserve(kn);
            for (size_t k = 0; k < kn; ++k) {
                CurveKey key;
                key.time = r.F32();
                key.x = r.F32();
                key.y = r.F32();
                key.stepped = r.U8() != 0;
                tl.keys.push_back(key);
            }
            a.bones.push_back(std::move(tl));
        }
        tn = r.Count(2);
        for (size_t t = 0; t < tn; ++t) {
            AttachmentTimeline tl;
            tl.slot = r.Index(d->slots.size(), "slot");
            size_t kn = r.Count(5);
            for (size_t k = 0; k < kn; ++k) {
                float time = r.F32();
                tl.keys.push_back({time, r.Str()});
            }
            a.attachments.push_back(std::move(tl));
        }
        tn = r.Count(14);
        for (size_t t = 0; t < tn; ++t) {
            AnimationEvent e;
            e.name = r.Str();
            e.time = r.F32();
            // Undoes the cast made when writing: -1 travels as 0xFFFFFFFF.
            e.intValue = int32_t(r.U32());
            e.floatValue = r.F32();
            e.stringValue = r.Str();
            a.events.push_back(std::move(e));
        }
        d->animations.push_back(std::move(a));
    }
    // Leftover bytes mean that the reader and the data disagree about the layout, even when the
    // values read so far looked plausible.
    if (r.Left() != 0) throw BadData("unexpected bytes after the rig");
    return d;
}

}  // namespace

// Does not check its data: indices are expected to have passed Validate, as they have when
// RigPack::Pack calls this after FromJsonText.
SkeletonData::Bytes SkeletonData::ToBinary() const {
    Writer w;
    for (char m : kMagic) w.U8(uint8_t(m));
    w.U16(kVersion);
    w.U16(0);
    w.Str(name);
    w.Var(bones.size());
    for (auto& b : bones) {
        w.Str(b.name);
        // Adding 1 maps a root's -1 to 0, since Var holds only unsigned values.
        w.Var(uint64_t(b.parent + 1));
        w.F32(b.x);
        w.F32(b.y);
        w.F32(b.rotation);
        w.F32(b.scaleX);
        w.F32(b.scaleY);
        w.F32(b.length);
        if (b.follow && !b.followName.empty()) {
            w.U8(2);
            w.Str(b.followName);
        } else {
            w.U8(b.follow ? 1 : 0);
        }
    }
    w.Var(slots.size());
    for (auto& s : slots) {
        w.Str(s.name);
        w.Var(uint64_t(s.bone));
        w.Str(s.attachment);
        w.Col(s.color);
    }
    w.Skin(defaultSkin);
    w.Var(skins.size());
    for (auto& s : skins) w.Skin(s);
    w.Var(animations.size());
    for (auto& a : animations) {
        w.Str(a.name);
        w.F32(a.duration);
        w.Var(a.bones.size());
        for (auto& t : a.bones) {
            w.Var(uint64_t(t.bone));
            w.U8(uint8_t(t.kind));
            w.Var(t.keys.size());
            for (auto& k : t.keys) {
                w.F32(k.time);
                w.F32(k.x);
                w.F32(k.y);
                w.U8(k.stepped ? 1 : 0);
            }
        }
        w.Var(a.attachments.size());
        for (auto& t : a.attachments) {
            w.Var(uint64_t(t.slot));
            w.Var(t.keys.size());
            for (auto& k : t.keys) {
                w.F32(k.time);
                w.Str(k.name);
            }
        }
        w.Var(a.events.size());
        for (auto& e : a.events) {
            w.Str(e.name);
            w.F32(e.time);
            w.U32(uint32_t(e.intValue));
            w.F32(e.floatValue);
            w.Str(e.stringValue);
        }
    }
    // The buffer is a member of a local object, which a plain return would copy, so the move is
    // spelled out.
    return std::move(w.out);
}

// With a hook set, the bytes go through it first; without one they are parsed as they are. A
// non-empty why marks a failed decipher and skips the parse. Data that parses but fails Validate
// is dropped as well, so a non-null result has passed both.
std::shared_ptr<SkeletonData> SkeletonData::FromBinary(const Bytes& bytes, std::string* error) {
    std::string why;
    std::shared_ptr<SkeletonData> d;
    const Bytes* plain = &bytes;
    std::optional<Bytes> deciphered;
    if (const Decipher& hook = GetDecipher()) {
        try {
            deciphered = hook(bytes);
        } catch (...) {
            deciphered.reset();
        }
        if (!deciphered) why = "the rig data could not be deciphered";
        else plain = &*deciphered;
    }
    if (why.empty()) {
        try {
            d = ParseBinary(*plain);
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (d && !d->Validate(&why)) d.reset();
    }
    if (!d) {
        Log::Error("packed rig could not be loaded: {}", why);
        if (error) *error = why;
    }
    return d;
}

}  // namespace eng
