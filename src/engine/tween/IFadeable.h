#pragma once
// Anything whose opacity a tween can fade: interface graphics, canvas groups, sprites.
namespace eng {

class IFadeable {
public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float) = 0;
};

}  // namespace eng
