// The COM helpers the WebBrowser control is hosted with: an interface pointer
// that releases what it holds, the reference counting every COM object of
// ours shares, and the system's words for a COM error.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <string>

namespace orvane::browser {

// An interface pointer that releases what it holds.
template <typename Interface>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For the calls that hand out a new reference.
    void** out()
    {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    void reset() { release(); }
    // The references left to the object, as it counts them: 0 when it is gone.
    ULONG release()
    {
        const ULONG left = pointer_ ? pointer_->Release() : 0;
        pointer_ = nullptr;
        return left;
    }

private:
    Interface* pointer_ = nullptr;
};

// What each COM object of ours shares: it counts its references and deletes
// itself at the last Release. One AddRef and one Release serve every
// interface it implements, as each of them inherits IUnknown's.
template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// The system's words for an HRESULT, as a clause, with its number.
std::string ComError(HRESULT result);

}  // namespace orvane::browser
