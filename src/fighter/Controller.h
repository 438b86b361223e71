#pragma once
// A fighter's input record, refreshed at the start of its per-frame update and read by its
// states. The plain record is never written by any input (the computer's fighter);
// PlayerInputManager copies the touch controls into it.
namespace fighter {

class Controller {
public:
    virtual ~Controller() = default;

    float moveX = 0;
    float moveY = 0;
    bool attack = false;
    bool charge = false;
    bool blockPress = false;
    bool blockHold = false;
    bool ki = false;
    bool teleport = false;
    bool dash = false;
    bool jumpPress = false;
    bool jump = false;
    bool ultimate = false;
    bool assist_ultimate = false;
    bool screenTab = false;

    virtual void UpdateInput() {}
    // Clears the stick and the buttons; ultimate, assist_ultimate, dash and the jump flags keep
    // their values.
    virtual void ResetInput() {
        moveX = moveY = 0;
        attack = charge = blockPress = blockHold = ki = teleport = screenTab = false;
    }
};

class BaseCharacter;

class PlayerInputManager : public Controller {
public:
    explicit PlayerInputManager(BaseCharacter* fighter = nullptr) : mFighter(fighter) {}
    // This record is the input of the battle's player side's current fighter.
    bool IsFocus() const;
    void UpdateInput() override;

private:
    BaseCharacter* mFighter;
};

}  // namespace fighter
