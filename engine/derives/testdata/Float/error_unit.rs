struct U;
