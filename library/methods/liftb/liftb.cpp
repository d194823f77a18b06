#include "liftb.h"

#include "computation.h"

namespace kalv::lib {

void LIFTB(std::span<char>, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
           std::int32_t&, std::int32_t&, std::span<double>, std::span<double>, std::int32_t&,
           std::int32_t& IERROR) {
    IERROR = 0;
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(LIFTB, kalv::lib::LIFTB);
