#pragma once
// Something whose opacity a fade tween can drive (renderers now, interface graphics later).
namespace eng {

class IFadeable {
public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float) = 0;
};

}  // namespace eng
