/*
 * Draws a list of pictures on two background jobs that share one read-only description of the
 * load, and a single appended picture on a third. Each drawn image is passed to Deliver, and the
 * delivered call emits ThumbnailReady with the generation it was started under. StartFullLoad
 * stops earlier work before it counts the generation up; LoaderEnded reports the end once both
 * jobs are done.
 */
#include "views/ThumbnailLoader.h"

#include "views/ThumbnailRender.h"

// Shared by both loaders through a shared_ptr, so it lives until the last of them lets go of it.
struct CThumbnailLoader::FullLoad {
    QStringList paths;
    QSize box;
    std::vector<bool> wanted; // empty: every row
    int generation = 0;
    Renderer renderer;
};

CThumbnailLoader::CThumbnailLoader(QObject* parent) : QObject(parent), renderer(RenderThumbnail) {
    connect(&forwardLoader, &CBackgroundJob::Finished, this, &CThumbnailLoader::LoaderEnded);
    connect(&backwardLoader, &CBackgroundJob::Finished, this, &CThumbnailLoader::LoaderEnded);
}

CThumbnailLoader::~CThumbnailLoader() {
    // Those who listen may be going with this object: what is left is not handed over.
    blockSignals(true);
    Stop();
}

void CThumbnailLoader::StartFullLoad(const QStringList& paths, int firstVisible, QSize box,
                                     std::vector<bool> wanted) {
    Stop();
    auto load = std::make_shared<FullLoad>();
    load->paths = paths;
    load->box = box;
    load->wanted = std::move(wanted);
    load->generation = ++generation;
    load->renderer = renderer;
    loadGeneration = load->generation;
    const FullLoadTasks tasks = SplitFullLoad(firstVisible, int(paths.size()));
    // Set before the loaders start: LoaderEnded ignores every call while this is false, and the
    // end of the load would go unreported.
    loading = true;
    // Two loaders spreading out from the visible position draw what the user sees first.
    StartLoader(forwardLoader, load, tasks.forward);
    StartLoader(backwardLoader, load, tasks.backward);
    LoaderEnded(); // neither could start: the load is over at once
}

void CThumbnailLoader::StartLoader(CBackgroundJob& loader, const std::shared_ptr<const FullLoad>& load,
                                   LoaderTask task) {
    loader.Start([this, load, task](CJobControl& control) { RunTask(control, *load, task); });
}

void CThumbnailLoader::RunTask(CJobControl& control, const FullLoad& load, LoaderTask task) {
    for (int row : task.Indices(int(load.paths.size()))) {
        if (control.Cancelled())
            return;
        // With flags given, a row beyond their end counts as not wanted.
        if (!load.wanted.empty() && (std::size_t(row) >= load.wanted.size() || !load.wanted[std::size_t(row)]))
            continue;
        const QString& path = load.paths[row];
        const QImage thumbnail = load.renderer(path, load.box);
        // Asked again because drawing takes time: an image finished after a cancel is dropped.
        if (!thumbnail.isNull() && !control.Cancelled())
            control.Deliver([this, generation = load.generation, row, path, thumbnail] {
                emit ThumbnailReady(generation, row, path, thumbnail);
            });
    }
}

void CThumbnailLoader::LoaderEnded() {
    // The first loader to end returns here while the other still runs; the second one gets
    // through.
    if (!loading || forwardLoader.IsRunning() || backwardLoader.IsRunning())
        return;
    // Cleared before the signal, so that a listener starting a new load from it keeps the flag
    // that load sets.
    loading = false;
    emit LoadFinished(loadGeneration);
}

void CThumbnailLoader::Stop() {
    // Both are cancelled before either is waited for, so they wind down at the same time.
    forwardLoader.Cancel();
    backwardLoader.Cancel();
    // The loaders only hand over their results, so waiting here cannot block them.
    forwardLoader.Wait();
    backwardLoader.Wait();
    loading = false;
    WaitForAppend();
}

void CThumbnailLoader::StartAppend(int row, const QString& path, QSize box) {
    WaitForAppend();
    // The generation is taken over without counting up, so the appended picture belongs to the
    // current load. The renderer is copied for the worker's own use.
    appendLoader.Start([this, row, path, box, appendGeneration = generation, draw = renderer](CJobControl& control) {
        const QImage thumbnail = draw(path, box);
        if (!thumbnail.isNull())
            control.Deliver([this, appendGeneration, row, path, thumbnail] {
                emit ThumbnailReady(appendGeneration, row, path, thumbnail);
            });
    });
}

void CThumbnailLoader::WaitForAppend() { appendLoader.Wait(); }
