#pragma once

namespace Lumo {

// What a checkbox reports; does nothing by default.
class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void CheckboxToggled(int id, bool checked) {
        (void)id;
        (void)checked;
    }
};

}  // namespace Lumo
