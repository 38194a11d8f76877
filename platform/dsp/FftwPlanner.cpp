/*
 * Makes and destroys FFTW plans one at a time under a shared mutex, and turns a failed plan into
 * std::bad_alloc.
 */
#include "dsp/FftwPlanner.h"

#include <mutex>
#include <new>

namespace dsp::fftw {

namespace {
// A function-local static is built on first use, so planning during static initialisation still
// finds a constructed mutex.
std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

fftwf_plan PlanForward(int size, float* in, fftwf_complex* out) {
    std::lock_guard lock(PlannerMutex());
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE);
    if (!plan)
        throw std::bad_alloc();
    return plan;
}

fftwf_plan PlanInverse(int size, fftwf_complex* in, float* out) {
    std::lock_guard lock(PlannerMutex());
    fftwf_plan plan = fftwf_plan_dft_c2r_1d(size, in, out, FFTW_ESTIMATE);
    if (!plan)
        throw std::bad_alloc();
    return plan;
}

void Destroy(fftwf_plan plan) {
    if (!plan)
        return;
    std::lock_guard lock(PlannerMutex());
    fftwf_destroy_plan(plan);
}

} // namespace dsp::fftw
