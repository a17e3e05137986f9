// Weights as the bill editor shows them and the printed bill prints them.
#pragma once

#include <QString>

#include <cmath>

namespace bills {

// The weight rounded to the nearest whole number, an exact half to the even neighbour (the default
// rounding), written without decimals: 2.5 -> "2", 3.5 -> "4", 123.4 -> "123"; never "-0".
inline QString roundedWeightText(double weight) {
    const double whole = std::nearbyint(weight) + 0.0; // -0 + 0 is +0
    QString text = QString::number(whole, 'f', 2);
    text.chop(3); // the separator and the two zeros
    return text;
}

} // namespace bills
