#pragma once
// Anything with an alpha that fade tweens can drive: renderers and interface graphics.
namespace eng {

class IFadeable {
public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace eng
