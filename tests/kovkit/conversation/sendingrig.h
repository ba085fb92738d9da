#pragma once

// The outbox, the run controls and the transcript's sync over one transcript store, the fake service and an
// in-memory cache, with a conversation that records what they ask of it.

#include "asynctest.h"
#include "conversation/outbox.h"
#include "conversation/runcontrols.h"
#include "conversation/transcriptsync.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "storage/cachestore.h"

#include "networking/workspaceevents.h"

namespace kov::test {

// Records what the outbox asks of its conversation.
class RecordingHost : public ConversationHost
{
public:
    bool conversationArchived() const override { return false; }
    bool conversationReadOnly() const override { return false; }
    bool conversationIsGroup() const override { return false; }
    bool conversationOffline() const override { return offline; }
    bool conversationConnected() const override { return connected; }
    bool conversationEnded() const override { return false; }
    void report(const Failure &failure) override { reports.append(failure); }
    void showError(const std::optional<QString> &text) override { error = text; }
    void sending() override {}
    void reached() override { offline = false; }
    void messageConfirmed(const Message &message) override { confirmed.append(message.id); }
    void runConfirmed(const Run &run) override { runs.append(run.id); }
    QCoro::Task<> syncRun(QString runId, CancelToken) override
    {
        synced.append(runId);
        co_return;
    }
    QCoro::Task<bool> reload(CancelToken) override
    {
        ++reloads;
        co_return true;
    }
    void requestSnapshot() override { ++snapshotRequests; }
    void setSnapshotNeeded() override { ++snapshotsNeeded; }
    void saveTranscript() override { ++saves; }

    bool offline = false;
    bool connected = false;
    QList<Failure> reports;
    std::optional<QString> error;
    QStringList confirmed;
    QStringList runs;
    QStringList synced;
    int reloads = 0;
    int snapshotRequests = 0;
    int snapshotsNeeded = 0;
    int saves = 0;
};

struct SendingRig
{
    std::shared_ptr<FakeKovAPI> api = std::make_shared<FakeKovAPI>();
    std::shared_ptr<InMemoryCacheStore> cacheStore = std::make_shared<InMemoryCacheStore>();
    AccountCache cache{QStringLiteral("user_1"), cacheStore};
    RecordingHost host;
    FakeClock clock;
    int operations = 0;
    std::unique_ptr<TranscriptStore> store;
    std::unique_ptr<ComposerDraft> draft;
    std::unique_ptr<RunControls> controls;
    std::unique_ptr<Outbox> outbox;
    WorkspaceEvents workspace;
    std::unique_ptr<TranscriptSync> sync;
    Backoff backoff{0.5, 5.0, [] { return 1.0; }};

    SendingRig &make()
    {
        store = std::make_unique<TranscriptStore>();
        draft = std::make_unique<ComposerDraft>(cache, QStringLiteral("conv_1"), nullptr, nullptr);
        AccountContext context;
        context.session = std::make_shared<SessionWatch>();
        context.makeOperationId = [this] { return QStringLiteral("op_%1").arg(++operations); };
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        context.events = &workspace;
        controls = std::make_unique<RunControls>(context, RunControls::Services{api}, host, *store, *draft);
        outbox = std::make_unique<Outbox>(context, Outbox::Services{api, QStringLiteral("conv_1"), backoff}, cache,
                                          host, *store, *draft, *controls);
        TranscriptSync::Services syncServices;
        syncServices.api = api;
        syncServices.backoff = backoff;
        syncServices.conversationId = QStringLiteral("conv_1");
        sync = std::make_unique<TranscriptSync>(context, syncServices, *store, *controls, *outbox);
        return *this;
    }

    ~SendingRig()
    {
        sync.reset();
        outbox.reset();
        controls.reset();
        drainEventLoop();
    }
};

} // namespace kov::test
