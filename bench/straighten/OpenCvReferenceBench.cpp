// The floor the straightening is measured against: the same job done the usual OpenCV way on
// the same photograph, in the same run. The page's angle comes from the minimum-area rectangle
// around the largest light region of a reduced Otsu-thresholded copy, and the whole picture is
// warped (bilinear, grown to hold it, black corners). No trim: the floor is detect and warp.
#include "StraightenBenchPhoto.h"

#include "document/picture/PictureBuffer.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The photograph as OpenCV holds it: B, G, R rows from the top.
cv::Mat ToMat(const CPictureBuffer& picture)
{
    cv::Mat mat(picture.Height(), picture.Width(), CV_8UC3);
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.Row(picture.Height() - 1 - y);
        std::copy(row, row + 3 * picture.Width(), mat.ptr<std::uint8_t>(y));
    }
    return mat;
}

// Clockwise turn in degrees that levels the page, as Deskew reports it.
double DetectTurn(const cv::Mat& photo)
{
    const int step = std::max({ 1, photo.cols / 100, photo.rows / 100 });
    cv::Mat small;
    cv::Mat grey;
    cv::resize(photo, small, cv::Size(photo.cols / step, photo.rows / step), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(grey, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    double bestArea = 0.0;
    const std::vector<cv::Point>* page = nullptr;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area > bestArea) {
            bestArea = area;
            page = &contour;
        }
    }
    if (page == nullptr)
        return 0.0;
    double angle = cv::minAreaRect(*page).angle; // the rectangle's side, in (0, 90]
    if (angle > 45.0)
        angle -= 90.0;
    return -angle; // OpenCV's y axis points down
}

cv::Mat Warp(const cv::Mat& photo, double clockwise)
{
    const cv::Point2f centre(photo.cols / 2.0f, photo.rows / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(centre, -clockwise, 1.0);
    const double radians = clockwise * CV_PI / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    const int width = static_cast<int>(std::ceil(photo.cols * c + photo.rows * s));
    const int height = static_cast<int>(std::ceil(photo.cols * s + photo.rows * c));
    turn.at<double>(0, 2) += (width - photo.cols) / 2.0;
    turn.at<double>(1, 2) += (height - photo.rows) / 2.0;
    cv::Mat out;
    cv::warpAffine(photo, out, turn, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    return out;
}

void BM_OpenCvDetectAndWarp(benchmark::State& state)
{
    const cv::Mat photo = ToMat(BenchPhoto());
    double turn = 0.0;
    cv::Mat out;
    for (auto _ : state) {
        turn = DetectTurn(photo);
        out = Warp(photo, turn);
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["degrees"] = turn;
    state.counters["width"] = out.cols;
    state.counters["height"] = out.rows;
    state.counters["threads"] = cv::getNumThreads();
}
BENCHMARK(BM_OpenCvDetectAndWarp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
