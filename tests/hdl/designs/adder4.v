// A 4-bit adder with carry in and carry out.
module adder4(input [3:0] a, input [3:0] b, input cin, output [3:0] sum, output cout);
    assign {cout, sum} = a + b + cin;
endmodule
