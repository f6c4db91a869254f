// The sayings of the exit text.
#pragma once

constexpr int QuotationCount = 30;
extern const char* const Quotations[QuotationCount];
