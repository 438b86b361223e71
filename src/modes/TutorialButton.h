#pragma once
// Marks a control the menu tutorial can point at (found by its object's name). StartTutorial
// listens to the button on the same object; Clicked turns true at its next click.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace modes {

class TutorialButton : public eng::Component {
public:
    bool Clicked = false;

    void StartTutorial() {
        Clicked = false;
        if (mListening) return;
        eng::Button* button = Owner().Get<eng::Button>();
        if (!button) return;
        mListening = true;
        eng::Ref<TutorialButton> self(this);
        button->OnClick.Connect([self] {
            if (self) self->Clicked = true;
        });
    }

private:
    bool mListening = false;
};

}  // namespace modes
