// A 3-to-8 decoder with an enable.
module decoder3(input [2:0] a, input en, output [7:0] y);
    assign y = en ? (8'b1 << a) : 8'b0;
endmodule
