// The message bus: delivery order, subscribers that change the lists while a message is being
// delivered, nested sends, errors in a subscriber, the one live bus across scenes, delayed
// sends on game time, payload kinds and the bus lines of the trace.

#include "foundation/MessageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;
using Journal = std::vector<std::string>;

namespace {

// Bounds the sweep in the destructor of Probes and the name table test, covering values 0 to 10. A
// new message type must raise it: otherwise a probe registered for that type would stay on the bus
// as a pointer to a destroyed object.
constexpr int MESSAGE_TYPE_COUNT = 11;

// There is no range check, and the name test relies on that by passing 11, one past the last known
// value.
ZunMessageType TypeAt(int value) {
    return static_cast<ZunMessageType>(value);
}

// A subscriber that writes its name into a shared journal each time it is served, keeps the
// last message, and can act once, the first time it is served.
class Probe : public IMessageHandle {
  public:
    Probe(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    // The name is recorded and the call counted before onFirst runs, so a callback that throws
    // still leaves its probe in the journal and does not fire again. Counting first also stops
    // recursion: if the callback sends the same type, the inner delivery reaches this probe with
    // calls at 2 and skips the callback.
    void Handle(const Message& message) override {
        journal_.push_back(name_);
        // This is a copy, so the message can be examined after the sender's temporary is gone.
        last = message;
        if (++calls == 1 && onFirst) {
            onFirst(message);
        }
    }

    int calls = 0;
    // Empty until the first delivery, so a test must know that the probe was served before it
    // dereferences this.
    std::optional<Message> last;
    // Looked up when the probe is served, so it may be set after the probe has been registered.
    std::function<void(const Message&)> onFirst;

  private:
    std::string name_;
    // One journal for the whole set, so the names interleave in the true order of service, nested
    // deliveries included.
    Journal& journal_;
};

// Named probes around one bus; they leave every list when the set goes, so each case of a
// table starts from empty lists.
class Probes {
  public:
    // The bus is borrowed and must outlive the set, because the destructor calls it.
    explicit Probes(MessageManager* bus) : bus_(bus) {}
    // The probes hold a reference to this object's journal_, so a copied set would have probes
    // that write into another set.
    Probes(const Probes&) = delete;
    Probes& operator=(const Probes&) = delete;
    // The set does not remember which types its probes joined, so each probe is removed from every
    // type. This works because removing an absent subscriber does nothing. It runs before the
    // probes are freed, so the bus keeps no pointer to them.
    ~Probes() {
        for (auto& [name, probe] : byName_) {
            for (int t = 0; t < MESSAGE_TYPE_COUNT; ++t) {
                bus_->RemoveSubcriber(TypeAt(t), probe.get());
            }
        }
    }

    // Creates the probe on first mention but does not register it. Probes live on the heap, so an
    // address given to the bus stays good while further names are added, even from a callback in
    // the middle of a delivery.
    Probe& operator[](const std::string& name) {
        auto& probe = byName_[name];
        if (!probe) {
            probe = std::make_unique<Probe>(name, journal_);
        }
        return *probe;
    }

    // The order of the names is the order of registration, so they are served from the last name
    // to the first.
    void Subscribe(ZunMessageType type, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            bus_->AddSubcriber(type, &(*this)[name]);
        }
    }
    void Unsubscribe(ZunMessageType type, const std::string& name) {
        bus_->RemoveSubcriber(type, &(*this)[name]);
    }

    // Who was served since the last call, in order.
    Journal Take() { return std::exchange(journal_, {}); }

    // Gives the probes as interface pointers in registration order, ready to compare with
    // SubscribersOf. Note that this is the reverse of the order Take reports.
    std::vector<IMessageHandle*> Handles(const std::vector<std::string>& names) {
        std::vector<IMessageHandle*> out;
        out.reserve(names.size());
        for (const std::string& name : names) {
            out.push_back(&(*this)[name]);
        }
        return out;
    }

  private:
    MessageManager* bus_;
    Journal journal_;
    std::map<std::string, std::unique_ptr<Probe>> byName_;
};

class BusTest : public testing_support::WorldFixture {
  protected:
    // The bus is fetched through Instance, which also shows that adding the component to an active
    // object makes it the live bus at once. The assertion is fatal, so if it fails the test body
    // is not run and tests may use bus unchecked.
    void SetUp() override {
        GameObject::Create("MessageManager")->AddComponent<MessageManager>();
        bus = MessageManager::Instance();
        ASSERT_NE(bus, nullptr);
    }

    // Not owned: the component belongs to the object created in SetUp.
    MessageManager* bus = nullptr;
};

// A component that subscribes while enabled, the way characters do.
class Listener : public engine::Component, public IMessageHandle {
  public:
    // Both types are joined here and left in OnDisable, so a listener that goes inactive while
    // handling one type also drops out of the list of the other.
    void OnEnable() override {
        MessageManager::Instance()->AddSubcriber(ZunMessageType::OnGameStart, this);
        MessageManager::Instance()->AddSubcriber(ZunMessageType::OnGameEnd, this);
    }
    void OnDisable() override {
        // A listener may be disabled when the bus is already gone, for instance during teardown;
        // there is then nothing to leave.
        if (MessageManager::HasInstance()) {
            MessageManager::Instance()->RemoveSubcriber(ZunMessageType::OnGameStart, this);
            MessageManager::Instance()->RemoveSubcriber(ZunMessageType::OnGameEnd, this);
        }
    }
    void Handle(const Message& message) override {
        // Counted before the object is deactivated, so the message that switches the listener off
        // is included.
        ++heard;
        if (message.type == ZunMessageType::OnGameEnd) {
            gameObject()->SetActive(false);  // freezes and leaves the bus mid-delivery
        }
    }
    int heard = 0;
};

}  // namespace

// --- delivery order ------------------------------------------------------------------------

TEST_F(BusTest, TypeThatNobodyRegisteredForIsDroppedSilently) {
    // HasList tells a type that was never registered for from one whose list is empty; the next
    // test shows the second state.
    EXPECT_FALSE(bus->HasList(ZunMessageType::OnPlayerRevive));
    EXPECT_NO_THROW(bus->SendMessage(Message(ZunMessageType::OnPlayerRevive)));
    EXPECT_FALSE(bus->HasList(ZunMessageType::OnPlayerRevive)) << "sending makes no list";
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning) + CountLogs(engine::LogLevel::Error), 0);
}

// Lists are made by the first registration and are not dropped when they run empty, so HasList
// stays true while SubscribersOf gives an empty list.
TEST_F(BusTest, ListOutlivesItsLastSubscriberAndThenDeliversToNobody) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnGameStart, {"A"});
    probes.Unsubscribe(ZunMessageType::OnGameStart, "A");
    EXPECT_TRUE(bus->HasList(ZunMessageType::OnGameStart));
    EXPECT_TRUE(bus->SubscribersOf(ZunMessageType::OnGameStart).empty());
    bus->SendMessage(Message(ZunMessageType::OnGameStart));
    EXPECT_TRUE(probes.Take().empty());
}

// Registration in the order A, B, C is served as C, B, A. Take empties the journal, so the second
// expectation sees just the OnGameStart send, where B alone is registered.
TEST_F(BusTest, LastRegisteredIsServedFirst) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnGameEnd, {"A", "B", "C"});
    probes.Subscribe(ZunMessageType::OnGameStart, {"B"});
    bus->SendMessage(Message(ZunMessageType::OnGameEnd));
    EXPECT_EQ(probes.Take(), (Journal{"C", "B", "A"}));
    bus->SendMessage(Message(ZunMessageType::OnGameStart));
    EXPECT_EQ(probes.Take(), (Journal{"B"})) << "each type has its own list";
}

TEST_F(BusTest, RegisteringTwiceDeliversOnceAndKeepsTheFirstPlace) {
    Probes probes(bus);
    // Five registrations leave the list as A, B. If a repeat moved its entry to the end instead,
    // this sequence would finish as B, A and be served as A, B, so the expected order tells the
    // two rules apart.
    probes.Subscribe(ZunMessageType::OnTakeItem, {"A", "B", "A", "B", "A"});
    EXPECT_EQ(bus->SubscribersOf(ZunMessageType::OnTakeItem), probes.Handles({"A", "B"}));
    bus->SendMessage(Message(ZunMessageType::OnTakeItem));
    EXPECT_EQ(probes.Take(), (Journal{"B", "A"}));
}

TEST_F(BusTest, RemovingWhatIsNotThereDoesNothing) {
    Probes probes(bus);
    // This probe is created by the lookup and has not been registered for anything.
    EXPECT_NO_THROW(bus->RemoveSubcriber(ZunMessageType::OnCountDown, &probes["A"]));
    EXPECT_FALSE(bus->HasList(ZunMessageType::OnCountDown)) << "removing makes no list";
    probes.Subscribe(ZunMessageType::OnCountDown, {"A"});
    probes.Unsubscribe(ZunMessageType::OnCountDown, "B");
    // A is registered, but for another type: the removal must look in the OnGameEnd list alone and
    // leave the OnCountDown entry in place.
    probes.Unsubscribe(ZunMessageType::OnGameEnd, "A");
    EXPECT_EQ(bus->SubscribersOf(ZunMessageType::OnCountDown), probes.Handles({"A"}));
}

// --- subscribers that change the lists while a message is delivered ------------------------

struct DuringDeliveryCase {
    // Shown with a failure through SCOPED_TRACE, to tell which row of the table broke.
    const char* label;
    // Gives some of the probes A, B, C (registered for OnGameEnd in that order) something to
    // do the first time they are served.
    std::function<void(MessageManager& bus, Probes& probes)> arrange;
    // Order of service while the callbacks act. Nested deliveries are written where they happen,
    // so a name can occur more than once.
    Journal firstSend;
    // Order of service for a second send, when the callbacks of A, B and C are used up. It shows
    // the list that the first send left behind.
    Journal secondSend;
};

TEST_F(BusTest, SubscribersChangingTheListDuringADelivery) {
    // Being constexpr, it can be used inside the lambdas below without appearing in their capture
    // lists.
    constexpr ZunMessageType END = ZunMessageType::OnGameEnd;
    const std::vector<DuringDeliveryCase> cases = {
        {"the first served removes itself: the earlier ones still get it",
         [](MessageManager& b, Probes& p) {
             // b and p are reference parameters, so the stored callback refers to the bus and the
             // probe set themselves and stays valid after arrange returns. Here C leaves the list
             // A, B, C while it is being served, and B and A must still follow.
             p["C"].onFirst = [&b, &p](const Message&) { b.RemoveSubcriber(END, &p["C"]); };
         },
         {"C", "B", "A"},
         {"B", "A"}},
        {"one in the middle removes itself",
         [](MessageManager& b, Probes& p) {
             // B leaves with one neighbour already served and one still waiting; neither may be
             // repeated or skipped.
             p["B"].onFirst = [&b, &p](const Message&) { b.RemoveSubcriber(END, &p["B"]); };
         },
         {"C", "B", "A"},
         {"C", "A"}},
        {"one removes itself from every type it is in",
         [](MessageManager& b, Probes& p) {
             // C also joins a second type, so its callback empties a list that is not being
             // delivered as well as changing the one that is.
             p.Subscribe(ZunMessageType::OnGameStart, {"C"});
             p["C"].onFirst = [&b, &p](const Message&) {
                 b.RemoveSubcriber(ZunMessageType::OnGameStart, &p["C"]);
                 b.RemoveSubcriber(END, &p["C"]);
             };
         },
         {"C", "B", "A"},
         {"B", "A"}},
        {"a newcomer registered during the delivery waits for the next message",
         [](MessageManager& b, Probes& p) {
             // D is created and appended here, giving A, B, C, D. The running delivery goes on
             // downwards from C, so D is first served by the next send, and then before the
             // others.
             p["C"].onFirst = [&b, &p](const Message&) { b.AddSubcriber(END, &p["D"]); };
         },
         {"C", "B", "A"},
         {"D", "C", "B", "A"}},
        {"one that leaves and registers again is not served twice",
         [](MessageManager& b, Probes& p) {
             // Registering again gives B a new place at the end: the list becomes A, C, B. The
             // running delivery goes on to A without returning to B, and the next send serves B,
             // C, A.
             p["B"].onFirst = [&b, &p](const Message&) {
                 b.RemoveSubcriber(END, &p["B"]);
                 b.AddSubcriber(END, &p["B"]);
             };
         },
         {"C", "B", "A"},
         {"B", "C", "A"}},
        {"removing one not yet served: it is not served, the rest are",
         [](MessageManager& b, Probes& p) {
             // The hard case for a backward walk. If B were erased on the spot, C would slide from
             // index 2 to index 1, the next index visited, and be served twice. The expected C, A
             // rules that out.
             p["C"].onFirst = [&b, &p](const Message&) { b.RemoveSubcriber(END, &p["B"]); };
         },
         {"C", "A"},
         {"C", "A"}},
        {"removing every other one, served or not",
         [](MessageManager& b, Probes& p) {
             // A has not been served yet and so misses this message; C has had it already, so its
             // removal shows only in the second send.
             p["B"].onFirst = [&b, &p](const Message&) {
                 b.RemoveSubcriber(END, &p["A"]);
                 b.RemoveSubcriber(END, &p["C"]);
             };
         },
         {"C", "B"},
         {"B"}},
        {"removing one already served",
         [](MessageManager& b, Probes& p) {
             // A is the last to be served, so the list changes when nobody is left to serve; the
             // effect is that the next send goes to B and A.
             p["A"].onFirst = [&b, &p](const Message&) { b.RemoveSubcriber(END, &p["C"]); };
         },
         {"C", "B", "A"},
         {"B", "A"}},
        {"a send of another type is delivered completely before the outer one goes on",
         [](MessageManager& b, Probes& p) {
             // X and Y are served as Y, X within C's callback, before B is reached. In the second
             // send C no longer sends, so neither of them appears.
             p.Subscribe(ZunMessageType::OnCountDown, {"X", "Y"});
             p["C"].onFirst = [&b](const Message&) {
                 b.SendMessage(Message(ZunMessageType::OnCountDown, {3}));
             };
         },
         {"C", "Y", "X", "B", "A"},
         {"C", "B", "A"}},
        {"a send of the same type runs a whole delivery inside the outer one",
         [](MessageManager& b, Probes& p) {
             // The outer delivery serves C and B, then B's send serves C, B and A, and the outer
             // one finishes with A. A appears twice in a row because it receives two messages, one
             // from each delivery.
             p["B"].onFirst = [&b](const Message&) { b.SendMessage(Message(END)); };
         },
         {"C", "B", "C", "B", "A", "A"},
         {"C", "B", "A"}},
        // The inner delivery ends while the outer one is still under way: the outer one must
        // still see the removed entry as gone and not serve anyone twice.
        {"removal inside a nested delivery holds for the outer one",
         [](MessageManager& b, Probes& p) {
             // The outer delivery reaches B, whose send serves C, B and A. A then removes itself
             // in the inner delivery, so the outer one has nobody left, and the second send serves
             // C and B.
             p["B"].onFirst = [&b](const Message&) { b.SendMessage(Message(END)); };
             p["A"].onFirst = [&b, &p](const Message&) { b.RemoveSubcriber(END, &p["A"]); };
         },
         {"C", "B", "C", "B", "A"},
         {"C", "B"}},
        {"a newcomer registered inside a nested delivery misses the outer one too",
         [](MessageManager& b, Probes& p) {
             // C sends before the outer delivery has reached B or A. The inner one serves C, B and
             // A, and A registers D; the outer one then serves B and A but not D, which was absent
             // when it began.
             p["C"].onFirst = [&b](const Message&) { b.SendMessage(Message(END)); };
             p["A"].onFirst = [&b, &p](const Message&) { b.AddSubcriber(END, &p["D"]); };
         },
         {"C", "C", "B", "A", "B", "A"},
         {"D", "C", "B", "A"}},
    };
    for (const DuringDeliveryCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each row: its destructor empties the lists, and fresh probes have their
        // call counts back at zero, so callbacks can fire again.
        Probes probes(bus);
        // Registered before arrange runs, so A, B and C hold the first three places in the list
        // whatever else a row adds.
        probes.Subscribe(END, {"A", "B", "C"});
        c.arrange(*bus, probes);
        bus->SendMessage(Message(END));
        EXPECT_EQ(probes.Take(), c.firstSend);
        bus->SendMessage(Message(END));
        EXPECT_EQ(probes.Take(), c.secondSend);
    }
}

// The same removal during delivery, reached through the engine: Handle deactivates the object,
// that runs OnDisable, and OnDisable takes the listener out of two lists while one of them is
// being delivered.
TEST_F(BusTest, ComponentsThatDisableThemselvesWhileHandlingAllHearTheMessage) {
    std::vector<Listener*> characters;
    characters.reserve(3);
    for (int i = 0; i < 3; ++i) {
        characters.push_back(
            GameObject::Create("Character " + std::to_string(i))->AddComponent<Listener>());
    }
    bus->SendMessage(Message(ZunMessageType::OnGameEnd));
    for (const Listener* character : characters) {
        EXPECT_EQ(character->heard, 1);
        EXPECT_FALSE(character->gameObject()->activeSelf());
    }
    EXPECT_TRUE(bus->SubscribersOf(ZunMessageType::OnGameEnd).empty());
    EXPECT_TRUE(bus->SubscribersOf(ZunMessageType::OnGameStart).empty());
    EXPECT_TRUE(bus->HasList(ZunMessageType::OnGameEnd));
    // The listeners left this list as well when they were disabled, so the count stays at 1.
    bus->SendMessage(Message(ZunMessageType::OnGameStart));
    EXPECT_EQ(characters[0]->heard, 1);
}

// --- errors --------------------------------------------------------------------------------

TEST_F(BusTest, ErrorInASubscriberReachesTheSenderAndTheRestMissTheMessage) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnCharacterKilled, {"A", "B", "C"});
    probes["B"].onFirst = [](const Message&) { throw std::runtime_error("B broke"); };
    try {
        bus->SendMessage(Message(ZunMessageType::OnCharacterKilled));
        // Reached only if SendMessage returns normally, which would mean that the exception was
        // swallowed on the way.
        ADD_FAILURE() << "the error did not reach the sender";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "B broke");
    }
    // C was served before the error, B wrote its name before throwing, and A comes after B and is
    // missed.
    EXPECT_EQ(probes.Take(), (Journal{"C", "B"}));
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0) << "the bus catches nothing, logs nothing";

    // B's callback is used up, so this send can complete. It shows that leaving a delivery by
    // exception does not stop the bus from delivering again or drop a subscriber.
    bus->SendMessage(Message(ZunMessageType::OnCharacterKilled));
    EXPECT_EQ(probes.Take(), (Journal{"C", "B", "A"})) << "the next delivery reaches everyone";
}

TEST_F(BusTest, ErrorInANestedDeliveryUnwindsTheOuterOneToo) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnGameEnd, {"A", "B"});
    probes.Subscribe(ZunMessageType::OnPlayerRevive, {"X", "Y"});
    // B starts the inner delivery from its callback, so an exception from X passes through the
    // inner send, then B, then the outer send. A is therefore not served, and the journal reads B,
    // Y, X.
    probes["B"].onFirst = [this](const Message&) {
        bus->SendMessage(Message(ZunMessageType::OnPlayerRevive));
    };
    probes["X"].onFirst = [](const Message&) { throw std::runtime_error("X broke"); };
    EXPECT_THROW(bus->SendMessage(Message(ZunMessageType::OnGameEnd)), std::runtime_error);
    EXPECT_EQ(probes.Take(), (Journal{"B", "Y", "X"}));
    // One send for each type that was interrupted, to show that both lists are still complete.
    bus->SendMessage(Message(ZunMessageType::OnGameEnd));
    bus->SendMessage(Message(ZunMessageType::OnPlayerRevive));
    EXPECT_EQ(probes.Take(), (Journal{"B", "A", "Y", "X"}));
}

// --- the one live bus ----------------------------------------------------------------------

class BusStartUpTest : public testing_support::WorldFixture {
  protected:
    // A count rather than a lookup, so that an absent object gives 0 and a duplicate would give 2.
    static int CountObjectsNamed(const std::string& name) {
        int n = 0;
        engine::World::Current()->ForEachObject(
            [&](GameObject& object) { n += object.name() == name ? 1 : 0; }, true);
        return n;
    }
};

// This fixture makes no bus of its own, so the test starts without a live instance.
TEST_F(BusStartUpTest, BusIsAbsentUntilItsObjectIsFirstActivated) {
    GameObject* holder = GameObject::Create("Managers");
    // Must come before AddComponent: on an active object the component would become the live bus
    // immediately, as the SetUp of BusTest relies on.
    holder->SetActive(false);
    auto* bus = holder->AddComponent<MessageManager>();
    EXPECT_FALSE(MessageManager::HasInstance());
    holder->SetActive(true);
    EXPECT_EQ(MessageManager::Instance(), bus);
    // Activation also moves the holder into the persistent scene, which is what lets the bus
    // survive a scene change.
    EXPECT_EQ(holder->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(BusStartUpTest, SecondBusInALaterSceneRemovesItselfAndTheFirstKeepsItsLists) {
    // The function registered for a scene builds its objects when the scene loads. Boot supplies
    // the first bus, and Arena brings a second one that has to give way.
    world->RegisterScene("Boot", [](engine::Scene&) {
        GameObject::Create("MessageManager")->AddComponent<MessageManager>();
    });
    world->RegisterScene("Arena", [](engine::Scene&) {
        GameObject::Create("Floor");
        GameObject::Create("SecondBus")->AddComponent<MessageManager>();
    });
    SceneManager::LoadSceneAsync("Boot", LoadSceneMode::Single);
    // The load is asynchronous, so frames must pass before Boot's objects can be expected.
    Step(2);
    MessageManager* first = MessageManager::Instance();
    ASSERT_NE(first, nullptr);
    Probes probes(first);
    probes.Subscribe(ZunMessageType::OnGameStart, {"A", "B"});

    SceneManager::LoadSceneAsync("Arena", LoadSceneMode::Single);
    // Gives the frames needed for Arena to load and for the extra bus object to be destroyed.
    Step(3);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Arena");
    // Floor proves that Arena's objects were really built. Without it, finding no SecondBus could
    // simply mean that the scene had not been set up yet.
    ASSERT_EQ(CountObjectsNamed("Floor"), 1);
    EXPECT_EQ(CountObjectsNamed("SecondBus"), 0) << "the newcomer destroys its own object";
    EXPECT_EQ(MessageManager::Instance(), first);
    EXPECT_EQ(CountObjectsNamed("MessageManager"), 1) << "the first bus survives the change";
    EXPECT_EQ(engine::FindObjectsOfType<MessageManager>(true).size(), 1u);

    // The subscriptions made before the scene change must still work, which shows that the
    // surviving bus kept its lists and not just its identity.
    first->SendMessage(Message(ZunMessageType::OnGameStart));
    EXPECT_EQ(probes.Take(), (Journal{"B", "A"}));
}

// --- delayed sends -------------------------------------------------------------------------

TEST_F(BusTest, DelayedSendWaitsGameTimeAndCarriesItsPayload) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnCountDown, {"A"});
    // Due at 0.5 s. The checks fall at 0.4 s and 0.55 s, leaving a margin of several 1/60 s frames
    // on both sides.
    bus->SendMessageWithDelay(Message(ZunMessageType::OnCountDown, {7}), 0.5f);
    EXPECT_EQ(probes["A"].calls, 0) << "not inside the call";
    RunFor(0.4);
    EXPECT_EQ(probes["A"].calls, 0);
    RunFor(0.15);
    ASSERT_EQ(probes["A"].calls, 1);
    EXPECT_EQ(probes["A"].last->data->at(0).AsInt(), 7);
    RunFor(1.0);
    EXPECT_EQ(probes["A"].calls, 1) << "sent once";
}

TEST_F(BusTest, DelayedSendStandsStillWhileTheTimeScaleIsZero) {
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnGameStart, {"A"});
    // Lets the clock move first, so the delay has to be counted from the send and not from time
    // zero.
    RunFor(0.2);
    bus->SendMessageWithDelay(Message(ZunMessageType::OnGameStart), 0.5f);
    RunFor(0.3);
    engine::Time::SetTimeScale(0.0f);
    // Five seconds is ten times the delay, so a timer that ran on real time would have fired here.
    RunFor(5.0);
    EXPECT_EQ(probes["A"].calls, 0) << "real time alone does not bring it";
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.15);
    EXPECT_EQ(probes["A"].calls, 0) << "0.45 s of game time so far";
    // Game time since the send is now 0.3 + 0.15 + 0.1 = 0.55 s, past the 0.5 s delay; the frozen
    // stretch adds nothing.
    RunFor(0.1);
    EXPECT_EQ(probes["A"].calls, 1);
}

// --- payloads ------------------------------------------------------------------------------

namespace {

// A plain struct with no engine object behind it. It is wrapped with MessageValue::Record together
// with a text, and that text is what the trace prints.
struct SkinRecord {
    int id = 0;
};

// The two Other readers ask for the right kind but the wrong type, so a check that looked at the
// kind alone would be caught.
enum class Reader { Int, Enum, OtherEnum, Object, OtherObject, Record };

// Reads `value` as `reader` says; throws what the read throws.
void Read(const MessageValue& value, Reader reader) {
    // The results are discarded because callers care only whether the read throws; the values
    // themselves are compared separately.
    switch (reader) {
        case Reader::Int:
            (void)value.AsInt();
            break;
        case Reader::Enum:
            (void)value.AsEnum<DataChangeType>();
            break;
        case Reader::OtherEnum:
            (void)value.AsEnum<ZunMessageType>();
            break;
        case Reader::Object:
            (void)value.AsObject<Listener>();
            break;
        case Reader::OtherObject:
            (void)value.AsObject<MessageManager>();
            break;
        case Reader::Record:
            (void)value.AsRecord<SkinRecord>();
            break;
    }
}

}  // namespace

TEST(MessageTest, FromTheTypeAloneHasNoPayloadNotAnEmptyOne) {
    const Message bare(ZunMessageType::OnGameStart);
    EXPECT_EQ(bare.type, ZunMessageType::OnGameStart);
    EXPECT_FALSE(bare.data.has_value());
    // The empty braces select the constructor that takes a payload, so data holds a list with no
    // elements. The difference reaches the trace, where a bare message has no data field and this
    // one has an empty array.
    const Message empty(ZunMessageType::OnGameStart, {});
    ASSERT_TRUE(empty.data.has_value());
    EXPECT_TRUE(empty.data->empty());
}

TEST_F(BusTest, EachPayloadKindReadsOnlyAsItself) {
    auto* character = GameObject::Create("Bot 1")->AddComponent<Listener>();
    struct KindCase {
        const char* label;
        MessageValue value;
        Reader reads;
    };
    const std::vector<KindCase> cases = {
        {"integer", MessageValue(3), Reader::Int},
        {"enumeration", MessageValue(DataChangeType::reduce), Reader::Enum},
        {"object", MessageValue(character), Reader::Object},
        {"record", MessageValue::Record(SkinRecord{4}, "Skin 4"), Reader::Record},
    };
    const std::vector<Reader> readers = {Reader::Int,    Reader::Enum,        Reader::OtherEnum,
                                         Reader::Object, Reader::OtherObject, Reader::Record};
    // Tries every value with every reader: 4 values by 6 readers give 24 reads, of which 4 succeed
    // and 20 must throw. OtherEnum and OtherObject match none of the values.
    for (const KindCase& c : cases) {
        for (Reader reader : readers) {
            SCOPED_TRACE(testing::Message()
                         << c.label << " read with reader " << static_cast<int>(reader));
            if (reader == c.reads) {
                EXPECT_NO_THROW(Read(c.value, reader));
            } else {
                EXPECT_THROW(Read(c.value, reader), InvalidCastError);
            }
        }
    }
    EXPECT_EQ(cases[0].value.AsInt(), 3);
    EXPECT_EQ(cases[1].value.AsEnum<DataChangeType>(), DataChangeType::reduce);
    EXPECT_EQ(cases[2].value.AsObject<Listener>(), character);
    EXPECT_EQ(cases[2].value.AsObject<engine::Component>(), character) << "a base type reads it";
    EXPECT_EQ(cases[3].value.AsRecord<SkinRecord>().id, 4);
}

TEST_F(BusTest, ObjectReferenceReadsAbsentOnceItsObjectIsDestroyed) {
    auto* victim = GameObject::Create("Bot 2")->AddComponent<Listener>();
    const Message killed(ZunMessageType::OnCharacterKilled, {victim});
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnCharacterKilled, {"A"});
    bus->SendMessage(killed);
    ASSERT_EQ(probes["A"].last->data->at(0).AsObject<Listener>(), victim);

    // Destruction is deferred, so the reference still resolves until a frame has been completed.
    engine::Destroy(victim->gameObject());
    EXPECT_EQ(killed.data->at(0).AsObject<Listener>(), victim) << "destruction waits for the end";
    Step();
    // The original message and the copy kept by the probe both turn null, so a handler that stores
    // a message must check the object each time it reads it.
    EXPECT_EQ(killed.data->at(0).AsObject<Listener>(), nullptr);
    EXPECT_EQ(probes["A"].last->data->at(0).AsObject<Listener>(), nullptr);
    EXPECT_THROW((void)killed.data->at(0).AsInt(), InvalidCastError) << "still an object";
}

TEST_F(BusTest, NullObjectReferenceReadsAbsent) {
    // The cast supplies the pointer type, which a bare nullptr lacks; the value is thus an object
    // reference that happens to be null, and reading it as an integer still throws.
    const MessageValue none(static_cast<Listener*>(nullptr));
    EXPECT_EQ(none.AsObject<Listener>(), nullptr);
    EXPECT_THROW((void)none.AsInt(), InvalidCastError);
}

// --- trace ---------------------------------------------------------------------------------

TEST(MessageTypeTest, NamesFollowTheFixedValues) {
    // The position in this list is the numeric value of the type, so reordering the enumeration
    // breaks the test even if the names stay the same.
    const std::vector<std::string> names = {
        "OnGameStart",         "OnGameEnd",           "OnCountDown",
        "OnTakeItem",          "OnEndWeaponDuration", "OnCharacterKilled",
        "OnChangeSkin",        "OnDataChange",        "OnCompleteSpawnCharacter",
        "OnSpawnItemOnGround", "OnPlayerRevive"};
    // Fatal on purpose, because the loop below indexes names up to the count.
    ASSERT_EQ(names.size(), static_cast<size_t>(MESSAGE_TYPE_COUNT));
    for (int value = 0; value < MESSAGE_TYPE_COUNT; ++value) {
        EXPECT_EQ(EnumName(TypeAt(value)), names[static_cast<size_t>(value)]) << value;
    }
    // Values outside the enumeration give a placeholder and not an error.
    EXPECT_STREQ(EnumName(TypeAt(MESSAGE_TYPE_COUNT)), "?");
    EXPECT_STREQ(EnumName(DataChangeType::increase), "increase");
    EXPECT_STREQ(EnumName(DataChangeType::reduce), "reduce");
    EXPECT_STREQ(EnumName(static_cast<DataChangeType>(2)), "?");
}

TEST_F(BusTest, EverySendWritesABusLine) {
    auto* bot = GameObject::Create("Bot 3")->AddComponent<Listener>();
    struct TraceCase {
        Message message;
        nlohmann::ordered_json expected;  // the fields after frame, t, rt and kind
    };
    // Integers are traced as numbers, enumerations by name, objects by the name of their game
    // object and records by their given text. The innermost braces form an object and the ones
    // around it a one-element array; the empty payload calls array() because bare braces do not
    // denote an empty array.
    const std::vector<TraceCase> cases = {
        {Message(ZunMessageType::OnGameStart), {{"type", "OnGameStart"}}},
        {Message(ZunMessageType::OnCountDown, {3}), {{"type", "OnCountDown"}, {"data", {3}}}},
        {Message(ZunMessageType::OnCountDown, {-1}), {{"type", "OnCountDown"}, {"data", {-1}}}},
        {Message(ZunMessageType::OnDataChange, {DataChangeType::increase}),
         {{"type", "OnDataChange"}, {"data", {"increase"}}}},
        {Message(ZunMessageType::OnCharacterKilled, {bot}),
         {{"type", "OnCharacterKilled"}, {"data", {{{"object", "Bot 3"}}}}}},
        {Message(ZunMessageType::OnChangeSkin, {MessageValue::Record(SkinRecord{2}, "Ninja")}),
         {{"type", "OnChangeSkin"}, {"data", {{{"object", "Ninja"}}}}}},
        {Message(ZunMessageType::OnPlayerRevive, {}),
         {{"type", "OnPlayerRevive"}, {"data", nlohmann::ordered_json::array()}}},
    };
    // Fixes the frame number at 3 and both clocks near 3/60 = 0.05 s before anything is sent.
    Step(3);
    Probes probes(bus);
    probes.Subscribe(ZunMessageType::OnCountDown, {"A"});  // with and without subscribers
    for (const TraceCase& c : cases) {
        bus->SendMessage(c.message);
    }
    const auto lines = TraceOf("bus");
    // Fatal, so the loop can index lines safely, and it also pins one line for each send whether
    // or not anybody listens.
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expected.dump());
        // The two times are copied from the actual line, so the comparison below cannot fail on
        // rounding; they are checked with a tolerance afterwards.
        nlohmann::ordered_json expected = {
            {"frame", 3}, {"t", lines[i]["t"]}, {"rt", lines[i]["rt"]}, {"kind", "bus"}};
        // Adds type and data after the common fields. Ordered JSON compares in sequence, so the
        // order of the fields is checked as well as their values.
        expected.update(cases[i].expected);
        EXPECT_EQ(lines[i], expected);
        EXPECT_NEAR(lines[i]["t"].get<double>(), 3.0 / 60.0, 1e-6);
        EXPECT_NEAR(lines[i]["rt"].get<double>(), 3.0 / 60.0, 1e-6);
    }
}
