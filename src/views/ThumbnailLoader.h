#pragma once

#include "base/BackgroundJob.h"
#include "views/ThumbnailLoadOrder.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Draws thumbnails on background jobs and hands each finished one to the thread this object
// lives in; the workers never touch a widget or the strip's list.
//
// A full load runs two loaders, one forward from the first visible item and one backward
// from the item before it; it has ended when both have. Every load works on its own copy of
// the paths, so the strip may append to its list meanwhile. A separate append loader draws
// one picture appended at the end.
class CThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Draws one thumbnail; called on the worker threads.
    using Renderer = std::function<QImage(const QString& path, QSize box)>;

    explicit CThumbnailLoader(QObject* parent = nullptr);
    ~CThumbnailLoader() override;
    CThumbnailLoader(const CThumbnailLoader&) = delete;
    CThumbnailLoader& operator=(const CThumbnailLoader&) = delete;

    // Starts a full load of `paths` into `box`-sized thumbnails, row i for paths[i]; with
    // `wanted` given (one flag per path), only the rows it flags are drawn. The caller has
    // stopped any earlier full load.
    void StartFullLoad(const QStringList& paths, int firstVisible, QSize box, std::vector<bool> wanted = {});
    // Cancels the full load and waits for its loaders; the append loader is waited for too.
    // Thumbnails already drawn are handed over before it returns.
    void Stop();
    // Starts the append loader for one picture at `row`, after waiting for the previous one.
    void StartAppend(int row, const QString& path, QSize box);
    void WaitForAppend();

    bool IsLoading() const { return loading; }
    // Replaces the drawing of thumbnails (tests hold a load at a chosen point with it); only
    // while no load runs.
    void SetRenderer(Renderer newRenderer) { renderer = std::move(newRenderer); }
    // The generation of the current full load; thumbnails of older ones are stale.
    int Generation() const { return generation; }

signals:
    // A finished thumbnail for `row`, which showed `path` when the load began.
    void ThumbnailReady(int generation, int row, const QString& path, const QImage& thumbnail);
    // The full load of that generation has visited every item (or was cancelled).
    void LoadFinished(int generation);

private:
    struct FullLoad;
    // On a loader's worker.
    void RunTask(CJobControl& control, const FullLoad& load, LoaderTask task);
    void StartLoader(CBackgroundJob& loader, const std::shared_ptr<const FullLoad>& load, LoaderTask task);
    void LoaderEnded();

    Renderer renderer;
    bool loading = false;
    int generation = 0;
    int loadGeneration = 0; // of the full load that runs or ran last
    // Last, so that they stop and join their workers before the renderer goes.
    CBackgroundJob forwardLoader;
    CBackgroundJob backwardLoader;
    CBackgroundJob appendLoader;
};
