#pragma once

namespace pupitre::service {

// Marks where a thread waits on a peer (an answer of the database, a free connection to it),
// so that the pool the thread works for can start other work on the processor it leaves.
// Without a listener on the thread it does nothing.
class PeerWait {
public:
    class Listener {
    public:
        virtual void waitBegins() = 0;
        virtual void waitEnds() = 0;

    protected:
        ~Listener() = default;
    };
    // The calling thread's listener, nothing for none.
    static void listen(Listener* listener);

    PeerWait();
    ~PeerWait();
    PeerWait(const PeerWait&) = delete;
    PeerWait& operator=(const PeerWait&) = delete;

private:
    Listener* listener_;
};

} // namespace pupitre::service
