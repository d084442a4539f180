#pragma once

#include <memory>

// Weak delegates for the kit's views. A delegate interface derives from PZWeaklyHeld; the view
// keeps its delegate in a PZWeakDelegate, which reads as null from the moment the delegate's
// interface part is destroyed, so a destroyed delegate is never called.
class PZWeaklyHeld
{
public:
    PZWeaklyHeld() = default;
    // A copy is another object with a lifetime of its own.
    PZWeaklyHeld(const PZWeaklyHeld &) { }
    PZWeaklyHeld &operator=(const PZWeaklyHeld &) { return *this; }
    virtual ~PZWeaklyHeld() = default;

    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

template <typename Delegate> class PZWeakDelegate
{
public:
    PZWeakDelegate &operator=(Delegate *delegate)
    {
        m_delegate = delegate;
        m_lifetime = delegate ? delegate->lifetime() : std::weak_ptr<const void>();
        return *this;
    }
    Delegate *get() const { return m_lifetime.expired() ? nullptr : m_delegate; }

private:
    Delegate *m_delegate = nullptr;
    std::weak_ptr<const void> m_lifetime;
};
