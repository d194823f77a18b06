// The process-wide part of an in-process server of one class: its server lock count and its
// class factory. The factory is created once, under a lock, holds one reference of the library's
// own until the library is unloaded, and is handed to every caller.
//
// Server describes the class:
//   static const CLSID& classId();
//   static bool offers(const IID& iid);                        // interfaces of the object
//   static HRESULT createObject(const IID& iid, void** result); // after the factory's checks
//   static constexpr HRESULT kNotAFactoryInterface;  // answer for an interface other than the
//                                                    // factory's
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kalv/platform/com.h"

namespace kalv::com {

template <class Server>
class InprocServer {
  public:
    static std::int32_t lock() { return ++state().locks; }
    static std::int32_t unlock() { return --state().locks; }
    static std::int32_t lockCount() { return state().locks.load(); }

    // DllGetClassObject: the interface is tested before the class.
    static HRESULT getClassObject(const CLSID& clsid, const IID& iid, void** result) {
        if (!result) return E_POINTER;
        *result = nullptr;
        if (iid != IID_IClassFactory && iid != IID_IUnknown) return Server::kNotAFactoryInterface;
        if (clsid != Server::classId()) return CLASS_E_CLASSNOTAVAILABLE;
        auto& s = state();
        if (!s.factory) {
            std::lock_guard guard(s.mutex);
            if (!s.factory) s.factory = new Factory();  // owns itself: its last Release frees it
        }
        *result = static_cast<IClassFactory*>(s.factory);
        s.factory->AddRef();
        return S_OK;
    }

    // At unload: drops the library's own reference to the factory.
    static void releaseFactory() {
        if (state().factory) state().factory->Release();
    }

  private:
    class Factory final : public IClassFactory {
      public:
        HRESULT QueryInterface(const IID& iid, void** result) override {
            if (!result) return E_POINTER;
            if (iid == IID_IUnknown || iid == IID_IClassFactory) {
                *result = static_cast<IClassFactory*>(this);
                AddRef();
                return S_OK;
            }
            *result = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return static_cast<ULONG>(++references_); }
        ULONG Release() override {
            auto& s = state();
            std::lock_guard guard(s.mutex);
            const std::int32_t count = --references_;
            if (count == 0) {
                if (s.factory == this) s.factory = nullptr;
                delete this;
            }
            return static_cast<ULONG>(count);
        }
        // The interface is tested before aggregation.
        HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** result) override {
            if (!result) return E_POINTER;
            *result = nullptr;
            if (!Server::offers(iid)) return E_NOINTERFACE;
            if (outer) return CLASS_E_NOAGGREGATION;
            return Server::createObject(iid, result);
        }
        HRESULT LockServer(std::int32_t flag) override {
            if (flag & 1)
                lock();
            else
                unlock();
            return S_OK;
        }

      private:
        std::atomic<std::int32_t> references_{1};  // the library's own reference
    };

    struct State {
        std::atomic<std::int32_t> locks{0};
        std::mutex mutex;  // the critical section around the factory's creation and release
        Factory* factory = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace kalv::com
