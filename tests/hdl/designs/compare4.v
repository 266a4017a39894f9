// A comparator of two 4-bit numbers: less, equal, greater.
module compare4(input [3:0] a, input [3:0] b, output lt, output eq, output gt);
    assign lt = a < b;
    assign eq = a == b;
    assign gt = a > b;
endmodule
