#pragma once

namespace inkloop::platform {

// Common base of scene objects and components: what a Ref asks of its target.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // True once destroyed; the memory stays readable for as long as a Ref holds it.
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }

protected:
    void MarkDestroyed() { destroyed = true; }

private:
    bool destroyed = false;
};

}  // namespace inkloop::platform
