#pragma once
// A list of handlers that something calls when it happens: a UI element (a click, a new
// value), or a platform service's stand-in (an ad that opened or closed). Handlers run in the order
// they were added; the id AddListener gives back removes one again. A handler may add or remove
// handlers while the event runs: the change counts from the next call.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
  public:
    using Handler = std::function<void(Args...)>;

    int AddListener(Handler handler) {
        const int id = nextId_++;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        const auto handlers = handlers_;
        for (const auto& [id, handler] : handlers) {
            handler(args...);
        }
    }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
